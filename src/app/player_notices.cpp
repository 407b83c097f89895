/*
 * Turns the store's notices into toast texts and shows them one at a time. Poll first empties the
 * store into the queue, then shows the front entry once the last has had its time, so waiting
 * texts keep their order.
 */
#include "player_notices.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "game/story/text_message.h"

namespace ky {

const char* const kNoticeScreenshotFailed = "スクリーンショットを保存できませんでした。";

namespace {

// Long enough to read a line before the next notice replaces it.
constexpr float kSecondsPerNotice = 4;

// Null means there is nothing to show, and Poll then queues nothing.
const char* TextOf(PrefsStore::Notice n) {
  switch (n) {
    case PrefsStore::Notice::NotSaving: return "進行状況を保存できません。ゲームはこのまま続き、保存を試し続けます。";
    case PrefsStore::Notice::SavedAgain: return "進行状況を再び保存できました。";
    case PrefsStore::Notice::AnotherCopy:
      return "別に起動しているゲームが進行状況を保存しています。こちらでは保存しません。";
    case PrefsStore::Notice::NewerFormat:
      return "新しい版のゲームの保存データです。そのまま残し、今回は保存しません。";
    case PrefsStore::Notice::ReadOnly: return "進行状況は読み込めましたが、書き込めません。今回は保存しません。";
    case PrefsStore::Notice::EraseFailed: return "消去できませんでした。何も消えていません。";
    case PrefsStore::Notice::None: break;
  }
  return nullptr;
}

}  // namespace

void PlayerNotices::Poll(float dt) {
  if (PrefsStore* store = engine_.Service<PrefsStore>())
    for (auto n = store->TakeNotice(); n != PrefsStore::Notice::None; n = store->TakeNotice())
      if (const char* text = TextOf(n)) pending_.emplace_back(text);
  sinceShown_ += dt;
  if (pending_.empty() || sinceShown_ < kSecondsPerNotice) return;
  // With no toast in the scene the text stays queued and the timer runs on, so it appears as soon
  // as a toast exists.
  if (TextMessage* toast = TextMessage::instance.Get()) {
    toast->Text(pending_.front());
    pending_.erase(pending_.begin());
    sinceShown_ = 0;
  }
}

}  // namespace ky

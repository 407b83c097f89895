// One text service with the system's Japanese font for every layout test.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/text/text_service.h"

namespace ky::test {

inline TextService* SharedTextService() {
  static CaptureLog log;
  static TextService* service = [] {
    auto* s = new TextService(log);
    if (!s->Open()) {
      delete s;
      return static_cast<TextService*>(nullptr);
    }
    return s;
  }();
  return service;
}

#define KY_REQUIRE_FONT(svc)                                                       \
  TextService* svc = ::ky::test::SharedTextService();                             \
  if (!svc) GTEST_SKIP() << "no Japanese font (install fonts-ipaexfont-gothic)"

}  // namespace ky::test

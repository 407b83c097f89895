// Every sound clip the game uses, by file stem: the generator makes each one
// as <stem>.wav, and scene data names them as "sound" assets. Loops are made
// to join seamlessly; the others start and end in silence.
#pragma once

namespace ky::soundgen {

// One row of the clip table, filled by position as a plain aggregate: name, loop, what, then
// optionally rate and quality. Reordering the fields would silently change what the rows mean, and
// a row that sets quality has to spell out its rate first, as bed_shower_drips does with 44100 and
// 0.5.
struct SoundSpec {
  // Must be unique, because main.cpp writes the clip to this name plus .ogg and a second row with
  // the same name would overwrite the first one's file. It also selects the recipe in
  // facility_sounds.h and is passed to Serial for the Ogg stream. Renaming a row makes the next
  // run delete the file under the old name. Keep it free of spaces, since a space separates it
  // from the length in sounds.txt.
  const char* name;
  // Adds the word loop after the length in sounds.txt, so a looping clip of 9 seconds is listed as
  // its name followed by 9.000 loop. The facility recipes choose between loop and one-shot
  // finishing by name alone, so for those clips this flag has to be kept in step with the recipe
  // by hand.
  bool loop;
  // A note for whoever reads the table; main.cpp puts it neither in sounds.txt nor in its own
  // messages.
  const char* what;
  // Samples per second. It is handed to ToPcm along with the buffer, so it must equal the gRate
  // the clip was rendered at, or its length and pitch would come out wrong. Doubling it doubles
  // the samples: a 12 s bed takes 264600 at 22050 Hz and 529200 at 44100 Hz. It also bounds the
  // highs, as no frequency above half the rate can be held.
  int rate = 22050;  // the music's phrases at 44.1 kHz
  // The Ogg Vorbis quality, where the rule for its kind (Quality) would
  // smear it: sharp attacks over a quiet ground.
  float quality = kByKind;
  // Stands for no quality given. The qualities set in the table lie between 0.1 and 0.5, so a
  // negative number cannot be mistaken for one of them. Being static, it is not part of a row's
  // initialiser, and quality remains the fifth and last value.
  static constexpr float kByKind = -2;
};

// main.cpp walks this table from top to bottom, so its order is also the order of sounds.txt.
// Before rendering, it deletes each .ogg or .wav in the output folder whose stem has no row here,
// so dropping a row drops its file on the next run. A new row needs a recipe that answers to its
// name: the first clip that fails ends the run with exit code 1, leaving the clips before it
// written and sounds.txt not yet updated.
inline constexpr SoundSpec kSounds[] = {
    {"footstep_walk_1", false, "player step, walking"},
    {"footstep_walk_2", false, "player step, walking"},
    {"footstep_walk_3", false, "player step, walking"},
    {"footstep_walk_4", false, "player step, walking"},
    {"footstep_run_1", false, "player step, running"},
    {"footstep_run_2", false, "player step, running"},
    {"footstep_run_3", false, "player step, running"},
    {"footstep_walk_loop", true, "player walking, a steady loop of steps"},
    {"footstep_run_loop", true, "player running, a steady loop of steps"},
    {"creature_step_1", false, "heavy creature step"},
    {"creature_step_2", false, "heavy creature step"},
    {"creature_step_3", false, "heavy creature step"},
    {"creature_walk_loop", true, "creature patrolling: slow heavy steps"},
    {"creature_run_loop", true, "creature chasing: fast heavy steps and breath"},
    {"creature_growl", false, "creature growl (also its lost, searching sound)"},
    {"creature_roar", false, "creature attack roar"},
    {"warp", false, "creature warp whoosh"},
    // The music, as phrases the game strings together in an order of its
    // own (a layer's phrases may follow one another in any order).
    {"music_ambient_bed_1", false, "the facility's drone, first chord", 44100},
    {"music_ambient_bed_2", false, "the facility's drone, second chord", 44100},
    {"music_ambient_bed_3", false, "the facility's drone, third chord", 44100},
    {"music_ambient_bed_4", false, "the facility's drone, fourth chord", 44100},
    {"music_far_1", false, "far off in the music: a groan in the walls", 44100},
    {"music_far_2", false, "far off in the music: a groan in the walls", 44100},
    {"music_far_3", false, "far off in the music: a groan in the walls", 44100},
    {"music_far_4", false, "far off in the music: a low bell", 44100},
    {"music_far_5", false, "far off in the music: a low bell", 44100},
    {"music_far_6", false, "far off in the music: a low bell", 44100},
    {"music_far_7", false, "far off in the music: a scrape of metal", 44100},
    {"music_far_8", false, "far off in the music: a scrape of metal", 44100},
    {"music_near_1", false, "the creature near and unseen: a throb and a thin cluster", 44100, 0.1f},
    {"music_near_2", false, "the creature near and unseen: a throb and a thin cluster", 44100, 0.1f},
    {"music_near_3", false, "the creature near and unseen: a throb and a thin cluster", 44100, 0.1f},
    {"music_chase_1", false, "chase, six bars of the ostinato", 44100, 0.2f},
    {"music_chase_2", false, "chase, six bars of the ostinato", 44100, 0.2f},
    {"music_chase_3", false, "chase, six bars of the ostinato", 44100, 0.2f},
    {"music_chase_4", false, "chase, six bars of the ostinato", 44100, 0.2f},
    {"music_calm_1", false, "after a lost chase: a held chord, a few bells", 44100},
    {"music_calm_2", false, "after a lost chase: a held chord, a few bells", 44100},
    {"music_title_1", false, "title song, four bars", 44100},
    {"music_title_2", false, "title song, four bars", 44100},
    {"music_title_3", false, "title song, four bars", 44100},
    {"music_title_bell_1", false, "a bell of the title song", 44100},
    {"music_title_bell_2", false, "a bell of the title song", 44100},
    {"music_title_bell_3", false, "a bell of the title song", 44100},
    {"music_title_bell_4", false, "a bell of the title song", 44100},
    {"music_title_bell_5", false, "a bell of the title song", 44100},
    {"music_title_bell_6", false, "a bell of the title song", 44100},
    {"music_chase_hit_1", false, "a hit over the chase, on its beat", 44100, 0.3f},
    {"music_chase_hit_2", false, "a hit over the chase, on its beat", 44100, 0.3f},
    {"music_chase_hit_3", false, "a hit over the chase, on its beat", 44100, 0.3f},
    {"music_chase_hit_4", false, "a hit over the chase, on its beat", 44100, 0.3f},
    {"collection_music", true, "cassette collection music box"},
    {"ending_music", true, "ending music, slow bells on the way home"},
    {"night_waves", true, "waves on a beach at night (the happy end)"},
    {"type_narrator", false, "typing blip of the narration box"},
    {"type_voice_1", false, "typing blip of the first speaker"},
    {"type_voice_2", false, "typing blip of the second speaker"},
    {"item_pickup", false, "item picked up"},
    {"ring_fit", false, "swim ring fitted into the box"},
    {"key_get", false, "exit key obtained"},
    {"door_open", false, "door opening creak"},
    {"door_close", false, "door closing with a thud"},
    {"shower_curtain", false, "shower curtain drawn along its rod"},
    {"slide_door", false, "sliding door rolling"},
    {"stone_throw", false, "stone thrown"},
    {"stone_impact", false, "stone striking a hard floor"},
    {"tv_voice", false, "garbled voice from the TV"},
    {"tv_scare", false, "TV static burst and screech"},
    {"tv_vanish", false, "the TV character blinking out"},
    {"ring_break", false, "ring shattering"},
    {"ui_click", false, "interface button"},
    {"game_over", false, "game over sting"},
    {"achievement", false, "achievement chime"},
    {"wake_up", false, "waking breath"},
    {"unlock", false, "hard level unlocked"},
    {"radar_scan", false, "item radar ping"},
    {"candy_eat", false, "candy unwrapped and eaten"},
    {"battery_insert", false, "battery pushed into the flashlight"},

    // The facility's sound: a bed per kind of room, noises from rooms the
    // player is not in, the creature's breath close by, the player's heart.
    {"bed_hall_wind", true, "entrance hall and corridors: wind at the windows", 44100},
    {"bed_kitchen_hum", true, "kitchen: hum of a dead refrigerator", 44100},
    {"bed_shower_drips", true, "shower rooms: drips into standing water", 44100, 0.5f},
    {"bed_dorm_still", true, "dormitories and lounge: still air, a clock ticking", 44100},
    {"bed_storage_groan", true, "storage hall: rumble, a shelf groaning", 44100},
    {"distant_door", false, "a door slammed in another room"},
    {"distant_thump", false, "something heavy falling in another room"},
    {"distant_drag", false, "something dragged in another room"},
    {"creature_breath_close", true, "the creature breathing, heard only close by"},
    {"heartbeat", false, "one heartbeat of the player"},
    {"footstep_walk_loop_tile", true, "player walking on the kitchen's and showers' tiles"},
    {"footstep_run_loop_tile", true, "player running on the kitchen's and showers' tiles"},
    {"footstep_walk_loop_wood", true, "player walking on the dormitories' boards"},
    {"footstep_run_loop_wood", true, "player running on the dormitories' boards"},
    {"footstep_walk_loop_carpet", true, "player walking on the lounge's carpet"},
    {"footstep_run_loop_carpet", true, "player running on the lounge's carpet"},
    {"footstep_walk_loop_concrete", true, "player walking on the storage hall's concrete"},
    {"footstep_run_loop_concrete", true, "player running on the storage hall's concrete"},
};

}  // namespace ky::soundgen

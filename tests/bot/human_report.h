// The difficulty report of the bot that plays like a person:
//   kurayami_bench_difficulty --human [--runs N] [--level L] [--jobs J]
//                             [--first-seed S] [--heatmap DIR] [--minutes M]
// N seeded runs on each level (or level L only), J at a time in separate
// processes; per level the share cleared within 15 and within 30 minutes of
// clear time, the median clear time, catches per run, the time of play to
// the first catch (median and shortest; runs never caught count as the
// whole run), the time in the dark, and the warning before each catch (the
// time from the first cue of that approach: a footstep heard, the
// heartbeat, the creature seen or the chase music). With --heatmap, a
// picture of where the catches were, over the facility's floor plan, for
// each level: DIR/catches-<level>.png.
#pragma once

int HumanReport(int argc, char** argv);

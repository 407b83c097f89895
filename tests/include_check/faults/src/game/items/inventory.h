#pragma once
#include "game/core/player.h"
#include "app/main_loop.h"

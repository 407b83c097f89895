#pragma once
#include "platform/core/math.h"
#include "game/core/player.h"

#pragma once
#include "game/core/player.h"

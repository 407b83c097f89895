#pragma once
#include "game/items/inventory.h"
#include "platform/core/clock.h"

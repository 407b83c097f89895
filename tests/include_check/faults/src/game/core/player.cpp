#include "game/core/player.h"

#include "game/items/inventory.h"

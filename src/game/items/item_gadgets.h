// What the inventory asks of the gadgets that sit beside it: the item
// radar's trackers and the inventory screen's 3D item models. Each is a
// component of its own (ItemRadar, DisplayItem) that derives from one of
// these; ItemManager holds them as scene-set references and knows nothing
// more of them, so the inventory works, and is tested, without them.
//
//   class ItemRadar : public ItemScanner { ... };    // the radar's tracker
//   class DisplayItem : public ItemModelView { ... }; // one model in the inventory
//
// A scene field of type ItemScanner* or ItemModelView* takes the first
// component on the named object that implements the interface.
#pragma once

#include "platform/core/component.h"

namespace ky {

// One tracker of the item radar.
class ItemScanner : public Component {
 public:
  // The item the tracker found last, or a negative number while it has
  // never found one: a picked-up radar goes to the first tracker that has
  // not found anything yet.
  virtual int NearItemNumber() const = 0;
  // Starts a scan for the nearest item not yet picked up.
  virtual void ItemScan() = 0;
};

// One of the inventory screen's 3D item models.
class ItemModelView : public Component {
 public:
  // The inventory opened: the model turns slowly from its default pose.
  virtual void RotationStart() = 0;
  // The inventory (or an item's detail panel) took over: the model stops
  // and goes back to its default pose.
  virtual void RotationStop() = 0;
};

}  // namespace ky

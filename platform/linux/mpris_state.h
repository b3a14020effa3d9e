#pragma once
// The MPRIS properties of a player state as GVariants, and which of them
// differ between two states. No bus involved, so it can be tested alone.

#include <gio/gio.h>

#include <string>

#include "platform/media_controls.h"

namespace ostrel {

// The object path naming the state's track ("/org/ostrel/track/<id>"), or
// MPRIS's NoTrack path.
std::string trackObjectPath(const PlayerState& state);

// A floating GVariant for the root interface's property, or null when
// there is no such property.
GVariant* rootProperty(const std::string& name);
// The same for the Player interface, except Position (which moves on its
// own and is the caller's business).
GVariant* playerProperty(const PlayerState& state, const std::string& name);

// Adds to `changed` (an a{sv} builder) every Player property that differs
// between the two states; true when it added any.
bool addChangedPlayerProperties(const PlayerState& before, const PlayerState& after,
                                GVariantBuilder* changed);

}  // namespace ostrel

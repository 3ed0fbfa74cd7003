#pragma once

#include "screen/console.h"

namespace digilex::screen {

// The title: the slash-drawn logo with the web address under it, centred on the 80 x 43 text
// screen (reached through the 640 x 480 mode), shown for three seconds or until a key goes down.
// That key is not used up; keys typed while the logo is drawn stay pending too. On return the
// logo is still on the screen, in light red on black.
void showTitle(Console& console);

}  // namespace digilex::screen

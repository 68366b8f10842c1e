#pragma once

namespace host {

// Keeps ALSA's own error lines off standard error. On a machine without a sound card, SDL's sound
// output tries ALSA, which prints a dozen lines about its configuration ("ALSA lib confmisc.c:855:
// (parse_card) cannot find card '0'", ...) before the game's one warning that sounds stay silent,
// which says why. Does nothing where ALSA is not installed. Once for the process; thread-safe.
void silenceAlsaMessages();

} // namespace host

#pragma once

#include "platform/gl/RgbaImage.h"

namespace zm {

// Which way up a picture's pixels are meant to be seen, as a photo's orientation tag says: the turn (and
// mirroring) that shows them upright. Left and Right pictures are shown with width and height exchanged.
enum ImageOrientation : int {
    ImageOrientationUp = 0,            // as stored
    ImageOrientationDown = 1,          // turned half round
    ImageOrientationLeft = 2,          // turned a quarter counter-clockwise to be seen
    ImageOrientationRight = 3,         // turned a quarter clockwise to be seen
    ImageOrientationUpMirrored = 4,    // mirrored left to right
    ImageOrientationDownMirrored = 5,  // mirrored top to bottom
    ImageOrientationLeftMirrored = 6,  // mirrored left to right, then turned as Left
    ImageOrientationRightMirrored = 7, // mirrored left to right, then turned as Right
};

// The pixels (top row first) as a picture of that orientation is seen: turned and mirrored upright.
gl::RgbaImage PixImageAsSeen(gl::RgbaImage pixels, ImageOrientation orientation);

} // namespace zm

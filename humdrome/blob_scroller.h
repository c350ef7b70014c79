// The wobbling metaballs under the bulging text scroller.
#pragma once

void BlobScrollerScene();

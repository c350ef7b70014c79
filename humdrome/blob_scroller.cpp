#include "humdrome/blob_scroller.h"

void BlobScrollerScene() {}

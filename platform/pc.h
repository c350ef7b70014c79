// The emulated DOS PC as the programs see it: one header that brings every
// service in.  Programs call these free functions; they act on the current
// Machine (platform/machine.h), which a backend (window or headless) drives.
#pragma once

#include "platform/arith.h"
#include "platform/dim_array.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ports.h"
#include "platform/random.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/text.h"
#include "platform/video.h"
#include "platform/program.h"

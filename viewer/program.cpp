// The program image kvn_px27.000.
#include "pc.h"
#include "viewer_main.h"

PC_PROGRAM_ENTRY { viewer_main(); }

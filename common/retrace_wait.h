// The retrace wait: the one clock of every picture, one call a frame.
#pragma once

// Returns at the start of the next vertical retrace; a call made during a
// retrace waits for the following one, so n calls always take n frames.
void wait_retrace();

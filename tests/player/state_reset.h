// The player's state as at program start (every global at its initial value).
#pragma once

namespace test {

void reset_player();

}  // namespace test

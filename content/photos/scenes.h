// The 22 scenes of the party, one a report page.
#pragma once

#include "canvas.h"

namespace photos {

// Draws the scene of a page (0-21) and sets its photographic finish.
void draw_scene(int page, Canvas& cv, Look& look);

// clang-format off
void scene_hall_at_dusk(Canvas&, Look&);      // 0
void scene_entrance_queue(Canvas&, Look&);    // 1
void scene_hall_from_balcony(Canvas&, Look&); // 2
void scene_our_table(Canvas&, Look&);         // 3
void scene_big_screen(Canvas&, Look&);        // 4
void scene_dj_corner(Canvas&, Look&);         // 5
void scene_kitchen(Canvas&, Look&);           // 6
void scene_sleepers(Canvas&, Look&);          // 7
void scene_info_desk(Canvas&, Look&);         // 8
void scene_football(Canvas&, Look&);          // 9
void scene_graphics_compo(Canvas&, Look&);    // 10
void scene_music_compo(Canvas&, Look&);       // 11
void scene_intro_compo(Canvas&, Look&);       // 12
void scene_demo_compo(Canvas&, Look&);        // 13
void scene_amiga_corner(Canvas&, Look&);      // 14
void scene_swappers(Canvas&, Look&);          // 15
void scene_voting(Canvas&, Look&);            // 16
void scene_prizegiving(Canvas&, Look&);       // 17
void scene_trophy(Canvas&, Look&);            // 18
void scene_cheering(Canvas&, Look&);          // 19
void scene_morning_after(Canvas&, Look&);     // 20
void scene_group_photo(Canvas&, Look&);       // 21
// clang-format on

}  // namespace photos

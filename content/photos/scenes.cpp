/*
 * Turns a page number into a call of the function that draws that page, through a constant table,
 * after rejecting numbers outside 0 to 21.
 */
#include "scenes.h"

#include <stdexcept>

namespace photos {

void draw_scene(int page, Canvas& cv, Look& look) {
    using Scene = void (*)(Canvas&, Look&);
    // The position in the table is the page number: page 4 runs scene_big_screen, so reordering
    // entries gives pages other scenes.
    static constexpr Scene kScenes[] = {
        scene_hall_at_dusk,   scene_entrance_queue, scene_hall_from_balcony, scene_our_table,  scene_big_screen,
        scene_dj_corner,      scene_kitchen,        scene_sleepers,          scene_info_desk,  scene_football,
        scene_graphics_compo, scene_music_compo,    scene_intro_compo,       scene_demo_compo, scene_amiga_corner,
        scene_swappers,       scene_voting,         scene_prizegiving,       scene_trophy,     scene_cheering,
        scene_morning_after,  scene_group_photo};
    static_assert(std::size(kScenes) == 22);
    if (page < 0 || page >= 22) throw std::out_of_range("no such page");
    kScenes[page](cv, look);
}

}  // namespace photos

/*
 * Turns each page's scene into a fixed-size record, and a record back into the picture it shows.
 * Building goes page by page: the scene is drawn and finished to 8-bit RGB, libimagequant picks a
 * palette and remaps the pixels, and the record is appended, so page p starts at p * kRecordBytes.
 * Decoding needs nothing but the record's own bytes, so a preview shows the loss from both the
 * palette and the 6-bit components.
 */
#include "photo_file.h"

#include <memory>
#include <stdexcept>

#include "scenes.h"
#include "../shared/quantiser.h"

namespace photos {

namespace {}  // namespace

Image8 render_photo(int page) {
    Canvas cv;
    Look look;
    look.seed = 1000 + static_cast<uint32_t>(page);
    draw_scene(page, cv, look);
    return cv.finish(look);
}

std::vector<uint8_t> make_record(const Image8& picture) {
    if (picture.width != kPhotoW || picture.height != kPhotoH) throw std::invalid_argument("photo must be 320x200");
    quantiser::single_thread();
    std::vector<uint8_t> rgba(kPictureBytes * 4);
    for (size_t k = 0; k < kPictureBytes; ++k) {
        for (int c = 0; c < 3; ++c) rgba[k * 4 + c] = picture.rgb[k * 3 + c];
        rgba[k * 4 + 3] = 255;
    }
    quantiser::Ptr<liq_attr> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), kMaxColours);
    liq_set_speed(attr.get(), 6);
    quantiser::Ptr<liq_image> image(liq_image_create_rgba(attr.get(), rgba.data(), kPhotoW, kPhotoH, 0));
    liq_result* raw = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK)
        throw std::runtime_error("quantisation failed");
    quantiser::Ptr<liq_result> result(raw);
    liq_set_dithering_level(result.get(), 0.5f);

    // Zero-filled, so palette entries past pal->count stay black when a picture needs fewer
    // colours.
    std::vector<uint8_t> record(kRecordBytes, 0);
    if (liq_write_remapped_image(result.get(), image.get(), record.data() + kPaletteBytes, kPictureBytes) != LIQ_OK)
        throw std::runtime_error("remapping failed");
    // Read after remapping, because libimagequant may still adjust the palette while it remaps
    // with dithering.
    const liq_palette* pal = liq_get_palette(result.get());
    for (unsigned k = 0; k < pal->count && k < static_cast<unsigned>(kMaxColours); ++k) {
        // Six bits lose a little: 200 is stored as 49 and comes back from from_dac6 as 198.
        record[k * 3 + 0] = to_dac6(pal->entries[k].r);
        record[k * 3 + 1] = to_dac6(pal->entries[k].g);
        record[k * 3 + 2] = to_dac6(pal->entries[k].b);
    }
    return record;
}

Image8 record_picture(const uint8_t* record) {
    Image8 img;
    img.width = kPhotoW;
    img.height = kPhotoH;
    img.rgb.resize(kPictureBytes * 3);
    for (size_t k = 0; k < kPictureBytes; ++k) {
        uint8_t v = record[kPaletteBytes + k];
        for (int c = 0; c < 3; ++c) img.rgb[k * 3 + c] = from_dac6(record[v * 3 + c]);
    }
    return img;
}

std::vector<uint8_t> build_photo_file() {
    std::vector<uint8_t> file;
    file.reserve(kRecordBytes * kPhotoCount);
    for (int page = 0; page < kPhotoCount; ++page) {
        std::vector<uint8_t> record = make_record(render_photo(page));
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

}  // namespace photos

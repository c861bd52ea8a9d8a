// Draws the stand-in's demo images with Cairo and Pango: home banners, avatars and bank logos.
// Usage: brevanto-service-images OUTPUT_FOLDER
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Channels run from 0 to 1, the range cairo takes.
struct Rgb {
    double r, g, b;
};

// Lays s out in a box `width` wide whose top-left corner is (x, y), wrapping at that width and
// aligning each line within it; the font description and layout are freed on every call.
void text(cairo_t* cr, const std::string& s, const char* font, Rgb color, double x, double y, double width,
          PangoAlignment align = PANGO_ALIGN_LEFT) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    // Pango measures widths in its own units, PANGO_SCALE per device unit, so 640 becomes 640 *
    // PANGO_SCALE.
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_alignment(layout, align);
    pango_layout_set_text(layout, s.c_str(), -1);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(desc);
    g_object_unref(layout);
}

// Any write failure is printed with the path and returned, so main can finish every image and
// still exit 1.
bool save(cairo_surface_t* s, const std::string& dir, const std::string& name) {
    std::string path = dir + "/" + name;
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

bool banner(const std::string& dir, const std::string& name, Rgb from, Rgb to, const std::string& title,
            const std::string& subtitle) {
    const int w = 750, h = 375;
    // RGB24 has no alpha: the gradient covers the whole 750 by 375 surface, running diagonally
    // from `from` at the top-left to `to` at the bottom-right.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(g, 1, to.r, to.g, to.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Soft circles in the background.
    for (int i = 0; i < 6; ++i) {
        // For i = 0..5 the opacity rises from 0.08 to 0.18 and the radius from 60 to 185, with
        // centres kept near (520, 190) so the left side stays clear for the text.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08 + 0.02 * i);
        cairo_arc(cr, 520 + 40 * std::cos(i * 1.3), 190 + 60 * std::sin(i * 0.9), 60 + 25 * i, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    text(cr, title, "Noto Sans CJK SC Bold 44", {1, 1, 1}, 48, 110, 640);
    text(cr, subtitle, "Noto Sans CJK SC 24", {1, 0.96, 0.85}, 50, 190, 640);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_rectangle(cr, 50, 262, 170, 52);
    cairo_fill(cr);
    // The label is drawn in the gradient's start colour inside the white box; both the box and the
    // text span x 50 to 220 (170 wide), so centring happens inside the box.
    text(cr, "立即查看", "Noto Sans CJK SC Bold 22", from, 50, 270, 170, PANGO_ALIGN_CENTER);
    cairo_destroy(cr);
    bool ok = save(s, dir, name);
    cairo_surface_destroy(s);
    return ok;
}

bool avatar(const std::string& dir, const std::string& name, Rgb background, Rgb figure) {
    const int size = 200;
    // ARGB32 leaves everything outside the round disc transparent.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, background.r, background.g, background.b);
    cairo_arc(cr, 100, 100, 100, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, figure.r, figure.g, figure.b);
    cairo_arc(cr, 100, 78, 38, 0, 2 * M_PI);
    cairo_fill(cr);
    // The save/restore pair limits the clip and the vertical scale to the shoulders; the head is
    // already drawn.
    cairo_save(cr);
    cairo_arc(cr, 100, 100, 100, 0, 2 * M_PI);
    cairo_clip(cr);
    // With y scaled by 0.8, the circle at (100, 215) with radius 68 lands centred at y 172 with a
    // vertical radius of 54.4, and the clip keeps only the part inside the disc.
    cairo_scale(cr, 1.0, 0.8);
    cairo_arc(cr, 100, 215, 68, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_destroy(cr);
    bool ok = save(s, dir, name);
    cairo_surface_destroy(s);
    return ok;
}

bool bankLogo(const std::string& dir, const std::string& name, Rgb color, const std::string& mark) {
    const int size = 120;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_arc(cr, 60, 60, 58, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, 60, 60, 46, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The text box spans the full 120 width, so the mark is centred horizontally; its height is
    // set only by the top at y 32.
    text(cr, mark, "Noto Sans CJK SC Bold 34", {1, 1, 1}, 0, 32, 120, PANGO_ALIGN_CENTER);
    cairo_destroy(cr);
    bool ok = save(s, dir, name);
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brevanto-service-images OUTPUT_FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    // Using &= keeps drawing after a failure, so every image is attempted and the exit code is 1
    // if any failed.
    bool ok = true;
    ok &= banner(dir, "banner_newcomer.png", {0.07, 0.55, 0.93}, {0.16, 0.78, 0.98}, "新手专享 年化12%",
                 "注册即送588元红包礼包，首投无忧");
    ok &= banner(dir, "banner_invite.png", {0.93, 0.33, 0.25}, {0.99, 0.62, 0.25}, "邀请好友 共享收益",
                 "每成功邀请一位好友投资，最高奖励100元");
    ok &= banner(dir, "banner_safety.png", {0.12, 0.62, 0.45}, {0.42, 0.82, 0.45}, "银行存管 安心出借",
                 "资金由银行全程存管，风险保障金先行垫付");
    ok &= avatar(dir, "avatar_default.png", {0.86, 0.90, 0.95}, {0.55, 0.66, 0.80});
    ok &= avatar(dir, "avatar_demo.png", {1.0, 0.88, 0.74}, {0.93, 0.55, 0.30});
    ok &= bankLogo(dir, "bank_icbc.png", {0.78, 0.08, 0.12}, "工");
    ok &= bankLogo(dir, "bank_ccb.png", {0.0, 0.27, 0.60}, "建");
    ok &= bankLogo(dir, "bank_abc.png", {0.0, 0.55, 0.45}, "农");
    ok &= bankLogo(dir, "bank_boc.png", {0.70, 0.05, 0.10}, "中");
    ok &= bankLogo(dir, "bank_cmb.png", {0.82, 0.0, 0.10}, "招");
    ok &= bankLogo(dir, "bank_comm.png", {0.10, 0.23, 0.53}, "交");
    return ok ? 0 : 1;
}

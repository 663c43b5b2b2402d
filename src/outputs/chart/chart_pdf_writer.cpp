/*
 * Draws a herd as a chart in a PDF, using Pango and cairo functions that are loaded by name at run
 * time. Rows are only collected while they arrive; the drawing happens in Finish, which sorts
 * them, works out the layout of the whole chart and then draws page by page into the sink. What
 * the pages share is recorded once and replayed on each of them. The drawing helpers work on one
 * current context, cr_, in chart units that a scale turns into points, and mostly on one reused
 * text layout. Failures found while drawing are thrown as exceptions, and Close frees the C
 * objects on either way out.
 */
#include "outputs/chart/chart_pdf_writer.h"

#include "core/text.h"
#include "lang/message.h"
#include "outputs/chart/chart_layout.h"
#include "outputs/chart/chart_rows.h"
#include "outputs/run_time_library.h"

#include <algorithm>
#include <array>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <stdexcept>
#include <utility>

#ifndef TOVANEL_PANGOCAIRO_SONAME
#error "TOVANEL_PANGOCAIRO_SONAME: the file name pangocairo is loaded by, from the build"
#endif

namespace tovanel::outputs {

namespace {

using namespace chart;

// The cairo, Pango, fontconfig and GObject functions used, loaded by name
// (pangocairo brings the others), with the types their headers declare.
#define TOVANEL_PANGO_FUNCTIONS(X)                                                                                     \
    X(cairo_pdf_surface_create_for_stream)                                                                             \
    X(cairo_pdf_surface_set_metadata)                                                                                  \
    X(cairo_surface_finish)                                                                                            \
    X(cairo_surface_destroy)                                                                                           \
    X(cairo_surface_status)                                                                                            \
    X(cairo_create)                                                                                                    \
    X(cairo_destroy)                                                                                                   \
    X(cairo_status)                                                                                                    \
    X(cairo_status_to_string)                                                                                          \
    X(cairo_show_page)                                                                                                 \
    X(cairo_translate)                                                                                                 \
    X(cairo_scale)                                                                                                     \
    X(cairo_set_source_rgb)                                                                                            \
    X(cairo_set_line_width)                                                                                            \
    X(cairo_rectangle)                                                                                                 \
    X(cairo_move_to)                                                                                                   \
    X(cairo_line_to)                                                                                                   \
    X(cairo_close_path)                                                                                                \
    X(cairo_fill)                                                                                                      \
    X(cairo_clip)                                                                                                      \
    X(cairo_paint)                                                                                                     \
    X(cairo_save)                                                                                                      \
    X(cairo_restore)                                                                                                   \
    X(cairo_identity_matrix)                                                                                           \
    X(cairo_set_source_surface)                                                                                        \
    X(cairo_recording_surface_create)                                                                                  \
    X(cairo_stroke)                                                                                                    \
    X(pango_cairo_create_layout)                                                                                       \
    X(pango_cairo_show_layout)                                                                                         \
    X(pango_layout_set_text)                                                                                           \
    X(pango_layout_set_font_description)                                                                               \
    X(pango_layout_set_width)                                                                                          \
    X(pango_layout_set_ellipsize)                                                                                      \
    X(pango_layout_set_single_paragraph_mode)                                                                          \
    X(pango_layout_get_size)                                                                                           \
    X(pango_layout_get_baseline)                                                                                       \
    X(pango_layout_get_unknown_glyphs_count)                                                                           \
    X(pango_layout_get_text)                                                                                           \
    X(pango_font_description_from_string)                                                                              \
    X(pango_font_description_set_absolute_size)                                                                        \
    X(pango_font_description_free)                                                                                     \
    X(FcConfigGetCurrent)                                                                                              \
    X(FcConfigGetFonts)                                                                                                \
    X(g_object_unref)

// Holds one function pointer for each name in TOVANEL_PANGO_FUNCTIONS. The same list declares the
// pointers here and binds them in LoadPango, so a newly needed function takes one more X(...) line
// there, and calls go through p_ rather than to the linked symbol.
struct TPango {
    TOVANEL_PANGO_FUNCTIONS(TOVANEL_RUN_TIME_POINTER)
};

// Gives the filled table or the errors of loading it. HerdPdfChartWriter calls this before it
// makes a writer, so TPdfWriter can take a reference to a table that is already bound.
herd::TResult<const TPango *> LoadPango() {
    return LoadRunTimeLibrary<TPango>(TOVANEL_PANGOCAIRO_SONAME, lang::Tr("Pango and cairo for the PDF chart"),
                                      [](const TRunTimeLibrary &library, TPango &f) -> herd::TStatus {
                                          TOVANEL_PANGO_FUNCTIONS(TOVANEL_RUN_TIME_BIND)
                                          return herd::Done();
                                      });
}

// Channels run from 0 to 1, the range cairo_set_source_rgb expects.
struct TColour {
    double R, G, B;
};
// Splits 0xRRGGBB into its three bytes and divides each by 255: 0x9a8a66 gives 154, 138 and 102,
// so about 0.604, 0.541 and 0.4.
constexpr TColour Rgb(unsigned hex) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}
constexpr TColour kText = Rgb(0x222222), kSpeciesText = Rgb(0x666666), kDateText = Rgb(0x444444), kMark = Rgb(0x222222),
                  kPasture = Rgb(0x9a8a66), kZebra = Rgb(0xf2f4f7), kHead = Rgb(0xe3e8ef), kOpen = Rgb(0xa9b4c0),
                  kBusy = Rgb(0x2c3e50), kTick = Rgb(0xd4d9df), kToday = Rgb(0xc0002a), kBase = Rgb(0x888888),
                  kGrid = Rgb(0xdedede), kWeek = Rgb(0xececec), kYear = Rgb(0xa8a8a8);

// Points per unit: the labels' small type (kSmallFont) at 9 pt, or at 14 pt on the wall.
constexpr double kPointsPerUnit = 0.9, kWallPointsPerUnit = 1.4;
// It is in points, while drawing is in units, so code that needs it after the scale divides it by
// unit_, as Paint does.
constexpr double kPageMargin = 20; // points, around the chart's own kMargin

// The values index fonts_, so the order and the count here must match that array.
enum TFontStyle { kRegular, kBold, kItalic };

// Text as a line of the chart shows it, as the SVG does: tabs and line breaks
// (NEL, U+2028 and U+2029 too) as spaces, where single-paragraph mode would draw
// a glyph; other control characters (C1's too), and each byte that is not UTF-8,
// which Pango and cairo refuse, as U+FFFD.
std::string OneLine(std::string_view text) {
    // U+FFFD written out as its three UTF-8 bytes.
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        // A length of 0 stands for a byte that starts no valid sequence. The step is then raised
        // to one byte, so the loop moves on through broken input and each bad byte gets its own
        // replacement: "a\tb\xFF" becomes "a b" followed by one U+FFFD.
        const std::size_t length = core::Utf8SequenceLength(text, at);
        const std::string_view c = text.substr(at, std::max<std::size_t>(length, 1));
        at += c.size();
        const auto byte = static_cast<unsigned char>(c[0]);
        // This test comes before the one for control characters, as tab, line feed, carriage
        // return and NEL would match that one too and become U+FFFD. Each character gives its own
        // space, so a CR LF pair gives two.
        if (c == "\t" || c == "\n" || c == "\r" || c == "\u0085" || c == "\u2028" || c == "\u2029")
            line.push_back(' ');
        else if (length == 0 || byte < 0x20 || byte == 0x7F ||
                 (byte == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0))
            line.append(kReplacement);
        else
            line.append(c);
    }
    return line;
}

// Header and Row only feed rows_; nothing reaches the sink before Finish. Finish is meant to run
// once: it appends to groupStarts_ and ends by closing the cairo objects.
class TPdfWriter : public herd::THerdWriter {
public:
    // The writer keeps references to pango and out, so both must outlive it; the title is moved in
    // and the paper copied.
    TPdfWriter(const TPango &pango, TSink &out, std::string title, core::TDateTime today,
               const core::TDateSettings &settings, const TPaper &paper)
        : p_(pango), out_(out), title_(std::move(title)), today_(static_cast<std::int64_t>(today)), rows_(settings),
          paper_(paper) {}
    // Frees what is left when Finish was not called or threw part way. After a complete Finish the
    // pointers are already null and this does nothing.
    ~TPdfWriter() override { Close(); }

    void Header(const herd::THerdHeader &header) override { rows_.Header(header); }
    void Row(const herd::THerdRow &row) override { rows_.Add(row); }
    void Finish() override;

private:
    // cairo calls this with each piece of the PDF as it is produced. The closure is the &out_ that
    // Finish hands over, and the length is passed on explicitly because the bytes are binary and
    // may contain zeros.
    static cairo_status_t Written(void *closure, const unsigned char *data, unsigned int length) {
        static_cast<TSink *>(closure)->Write({reinterpret_cast<const char *>(data), length});
        return CAIRO_STATUS_SUCCESS;
    }
    void Close();
    // Throws for a status cairo failed with, or for text drawn in no font.
    void Check(cairo_status_t status) const;

    void Fill(const TColour &c, double x, double y, double width, double height);
    void Line(const TColour &c, double width, double x1, double y1, double x2, double y2);
    // A window's mark in its status's fill and pattern (kStatusLook).
    void StatusMark(std::uint8_t status, const TBox &box, bool diamond);
    void Path(const TBox &box, bool diamond);
    // The text's layout at size and style; maxWidth > 0 ellipsizes it to that width.
    PangoLayout *Layout(std::string_view text, double size, TFontStyle style, double maxWidth = 0);
    double Width(std::string_view text, double size, TFontStyle style = kRegular);
    double Width(PangoLayout *layout) const;
    // The species' names, laid out once each: a herd has few.
    PangoLayout *SpeciesLayout(const TChartRow &r, double maxWidth);
    // Draws the layout with its first baseline at y; anchor as SVG's text-anchor.
    // Text that no font has the characters of is kept for Check.
    void Show(PangoLayout *layout, const TColour &c, double x, double y, const char *anchor = "start");
    // Draws text with its baseline at y; anchor as SVG's text-anchor.
    void Text(const TColour &c, double x, double y, std::string_view text, double size, TFontStyle style = kRegular,
              const char *anchor = "start", double maxWidth = 0);

    // What every page repeats, to linesBottom: the title, summary, legend,
    // gridlines, axis and strip; the today line and its label.
    void Heading(double linesBottom);
    void Today(double linesBottom);
    // What draw draws, recorded once for every page into recording; Paint replays it on the page,
    // down to linesBottom.
    void Record(cairo_surface_t *&recording, void (TPdfWriter::*draw)(double), double linesBottom);
    void Paint(cairo_surface_t *recording, double linesBottom);
    void Page(const std::vector<TPage> &pages, std::size_t index);

    const TPango &p_;
    TSink &out_;
    std::string title_;
    // The day as a plain number, the form in which span_.X and rows_.Date take it.
    std::int64_t today_;
    TChartRows rows_;
    TPaper paper_;

    cairo_surface_t *surface_ = nullptr;
    cairo_t *cr_ = nullptr; // the page's, or a recording's while it is drawn
    // Recordings of Heading and Today, made in Finish before the first page and painted by Page.
    cairo_surface_t *heading_ = nullptr, *todayLine_ = nullptr;
    // The one layout that Layout refills for each text. A pointer to it is good only until the
    // next Layout, Text or Width(text) call changes its content.
    PangoLayout *layout_ = nullptr;
    // Indexed by a row's Species; an entry stays null until a row of that species is drawn.
    std::array<PangoLayout *, 256> species_{};
    // Indexed by TFontStyle. Their size is set anew before each use, so it holds no lasting
    // meaning.
    std::array<PangoFontDescription *, 3> fonts_{};

    // Of the whole chart, the same on every page.
    double unit_ = 1;  // points per unit
    double width_ = 0; // units across
    // Set before the heading is recorded, because Heading needs the page count to reserve room for
    // the page number.
    std::size_t pages_ = 0;
    TLabelColumns columns_;
    TSpan span_;
    TOpenDays days_;
    std::vector<TLegendItem> legend_;
    TFrame frame_;
    // The number of rows in each group, in row order; empty when the chart is not grouped, and
    // groupOf_ and groupStarts_ are then empty too.
    std::vector<std::size_t> groups_;
    std::vector<std::uint32_t> groupOf_;   // by row: its group's place among groups_
    std::vector<std::size_t> groupStarts_; // by group: its first row
    std::string summary_;
    std::string uncovered_; // the first text drawn whose characters no font has
};

// May run twice, from Finish and again from the destructor: each pointer is nulled after its
// release, so the second run finds nothing to free.
void TPdfWriter::Close() {
    if (layout_)
        p_.g_object_unref(layout_);
    for (PangoLayout *&layout : species_)
        if (layout)
            p_.g_object_unref(std::exchange(layout, nullptr));
    for (PangoFontDescription *font : fonts_)
        if (font)
            p_.pango_font_description_free(font);
    if (cr_)
        p_.cairo_destroy(cr_);
    for (cairo_surface_t *recording : {heading_, todayLine_})
        if (recording)
            p_.cairo_surface_destroy(recording);
    if (surface_)
        p_.cairo_surface_destroy(surface_);
    layout_ = nullptr, fonts_ = {}, cr_ = nullptr, surface_ = nullptr, heading_ = todayLine_ = nullptr;
}

// cairo keeps its first failure; a chart it could not draw is no chart, and
// neither is one with a name drawn as empty boxes.
void TPdfWriter::Check(cairo_status_t status) const {
    // cairo's own status comes first, since a failed context says more than a missing character.
    // The text in uncovered_ was noted by Show, so a font problem surfaces at the next Check, not
    // at the moment of drawing.
    if (status != CAIRO_STATUS_SUCCESS)
        // TRANSLATORS: cairo's reason, in English
        throw std::runtime_error(
            lang::Format(lang::Tr("cannot draw the PDF chart: %s"), p_.cairo_status_to_string(status)));
    if (!uncovered_.empty())
        // TRANSLATORS: the text the fonts cannot draw
        throw std::runtime_error(
            lang::Format(lang::Tr("cannot draw the PDF chart: no font has the characters of '%s'; install one that has "
                                  "them, e.g. the Debian package fonts-noto-core, or fonts-noto-cjk for Chinese, "
                                  "Japanese and Korean"),
                         uncovered_));
}

// cairo_fill also clears the current path, so the next shape starts from an empty one. Line relies
// on cairo_stroke for the same.
void TPdfWriter::Fill(const TColour &c, double x, double y, double width, double height) {
    p_.cairo_set_source_rgb(cr_, c.R, c.G, c.B);
    p_.cairo_rectangle(cr_, x, y, width, height);
    p_.cairo_fill(cr_);
}

// The pen width is in chart units and grows with the scale: 0.5 becomes 0.45 points at 0.9 points
// per unit and 0.7 on the wall.
void TPdfWriter::Line(const TColour &c, double width, double x1, double y1, double x2, double y2) {
    p_.cairo_set_source_rgb(cr_, c.R, c.G, c.B);
    p_.cairo_set_line_width(cr_, width);
    p_.cairo_move_to(cr_, x1, y1);
    p_.cairo_line_to(cr_, x2, y2);
    p_.cairo_stroke(cr_);
}

// Only adds the outline to the current path; the caller fills, strokes or clips it. The diamond
// joins the middles of the box's four sides: a box at 0, 0 of 10 by 9 gives 5,0 then 10,4.5 then
// 5,9 then 0,4.5.
void TPdfWriter::Path(const TBox &box, bool diamond) {
    if (!diamond) {
        p_.cairo_rectangle(cr_, box.X, box.Y, box.Width, box.Height);
        return;
    }
    const double midX = box.X + box.Width / 2, midY = box.Y + box.Height / 2;
    p_.cairo_move_to(cr_, midX, box.Y);
    p_.cairo_line_to(cr_, box.X + box.Width, midY);
    p_.cairo_line_to(cr_, midX, box.Y + box.Height);
    p_.cairo_line_to(cr_, box.X, midY);
    p_.cairo_close_path(cr_);
}

// The status is used as an index without a range check, so it must be one that kStatusLook has an
// entry for. The plain fill goes down first and the pattern, if any, is drawn over it in the ink
// colour.
void TPdfWriter::StatusMark(std::uint8_t status, const TBox &box, bool diamond) {
    const TStatusLook &look = kStatusLook[status];
    const TColour fill = Rgb(look.Fill), ink = Rgb(look.Ink);
    p_.cairo_set_source_rgb(cr_, fill.R, fill.G, fill.B);
    Path(box, diamond);
    p_.cairo_fill(cr_);
    if (look.Pattern == TPattern::None)
        return;
    p_.cairo_set_source_rgb(cr_, ink.R, ink.G, ink.B);
    // The path is built again because the fill consumed it. The stroke is centred on the edge, so
    // half of kOutline falls outside the box.
    if (look.Pattern == TPattern::Outline) {
        p_.cairo_set_line_width(cr_, kOutline);
        Path(box, diamond);
        p_.cairo_stroke(cr_);
        return;
    }
    // The dots and lines below run past the box, so they are clipped to its shape. A clip can only
    // be narrowed, not widened again, so the save and the restore at the end are what stop it from
    // cutting off later drawing.
    p_.cairo_save(cr_);
    Path(box, diamond);
    p_.cairo_clip(cr_);
    const double top = box.Y, bottom = box.Y + box.Height;
    // The offset centres a dot in its tile, and the loops start at the tile that contains the
    // box's corner. With a step of 4 and a dot of 1 the offset is 1.5, and a box whose top is 10
    // starts with dots at floor(10 / 4) * 4 + 1.5 = 9.5.
    if (look.Pattern == TPattern::Dots) {
        // On a grid of the whole page, as the SVG's tiles are, so that neighbouring marks line up.
        const double offset = (kPatternStep - kPatternLine) / 2;
        for (double y = std::floor(top / kPatternStep) * kPatternStep + offset; y < bottom; y += kPatternStep)
            for (double x = std::floor(box.X / kPatternStep) * kPatternStep + offset; x < box.X + box.Width;
                 x += kPatternStep)
                p_.cairo_rectangle(cr_, x, y, kPatternLine, kPatternLine);
        p_.cairo_fill(cr_);
    } else {
        // Lines at 45 degrees, kPatternStep apart across them: x + y = c rising, x - y = c falling.
        const double step = kPatternStep * std::sqrt(2.0);
        p_.cairo_set_line_width(cr_, kPatternLine);
        // The sum x + y is smallest at the box's top left corner and largest at its bottom right,
        // so these bounds cover the box. Rounding c down to a multiple of step ties the lines to
        // the page and not to the box, so neighbouring marks line up here too.
        for (double c = std::floor((box.X + top) / step) * step; c < box.X + box.Width + bottom; c += step) {
            p_.cairo_move_to(cr_, c - top, top);
            p_.cairo_line_to(cr_, c - bottom, bottom);
        }
        // The second set falls to the right: x - y is smallest at the bottom left corner and
        // largest at the top right. Both sets go into one path and are stroked together.
        if (look.Pattern == TPattern::CrossHatch)
            for (double c = std::floor((box.X - bottom) / step) * step; c < box.X + box.Width - top; c += step) {
                p_.cairo_move_to(cr_, c + top, top);
                p_.cairo_line_to(cr_, c + bottom, bottom);
            }
        p_.cairo_stroke(cr_);
    }
    p_.cairo_restore(cr_);
}

// Refills layout_ and returns it, so a caller has to measure or show the result before asking for
// another text. The layout copies both the font description and the text, which is why fonts_ can
// be resized later and the local string may go.
PangoLayout *TPdfWriter::Layout(std::string_view text, double size, TFontStyle style, double maxWidth) {
    // An absolute size is in the drawing's own units, not in points that depend on a resolution,
    // so a size of 9 means 9 chart units and is scaled with everything else. PANGO_SCALE is 1024
    // Pango units to one of these.
    p_.pango_font_description_set_absolute_size(fonts_[style], size * PANGO_SCALE);
    p_.pango_layout_set_font_description(layout_, fonts_[style]);
    // A width of -1 means unlimited and so no ellipsis; otherwise the width goes over in Pango
    // units, for example 120.5 as 123392.
    p_.pango_layout_set_width(layout_, maxWidth > 0 ? static_cast<int>(maxWidth * PANGO_SCALE) : -1);
    const std::string line = OneLine(text);
    p_.pango_layout_set_text(layout_, line.data(), static_cast<int>(line.size()));
    return layout_;
}

// Each species has a layout of its own, so showing it leaves layout_ alone. The width counts only
// on the first call for a species; that works because Page derives it from columns_ and span_,
// which stay fixed while the pages are drawn.
PangoLayout *TPdfWriter::SpeciesLayout(const TChartRow &r, double maxWidth) {
    // A reference to the array slot, so the layout created below is stored there and Close can
    // free it.
    PangoLayout *&layout = species_[r.Species];
    if (!layout) {
        layout = p_.pango_cairo_create_layout(cr_);
        p_.pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        p_.pango_layout_set_single_paragraph_mode(layout, TRUE);
        p_.pango_font_description_set_absolute_size(fonts_[kRegular], kFont * PANGO_SCALE);
        p_.pango_layout_set_font_description(layout, fonts_[kRegular]);
        p_.pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
        const std::string name = OneLine(rows_.Species(r));
        p_.pango_layout_set_text(layout, name.data(), static_cast<int>(name.size()));
    }
    return layout;
}

// Measures a layout without changing it, unlike the overload for text, which overwrites layout_.
double TPdfWriter::Width(PangoLayout *layout) const {
    int width = 0, height = 0;
    p_.pango_layout_get_size(layout, &width, &height);
    return static_cast<double>(width) / PANGO_SCALE;
}

double TPdfWriter::Width(std::string_view text, double size, TFontStyle style) {
    return Width(Layout(text, size, style));
}

void TPdfWriter::Text(const TColour &c, double x, double y, std::string_view text, double size, TFontStyle style,
                      const char *anchor, double maxWidth) {
    Show(Layout(text, size, style, maxWidth), c, x, y, anchor);
}

// cairo draws a layout from its top left corner, so the anchor's share of the width and the height
// of the baseline are subtracted first. A text 40 wide anchored "middle" at x 100 starts at 80;
// with a baseline 10 below the top, y 50 puts the top at 40. An anchor other than "end" or
// "middle" counts as start.
void TPdfWriter::Show(PangoLayout *layout, const TColour &c, double x, double y, const char *anchor) {
    const double w = Width(layout);
    const double shift = std::string_view(anchor) == "end" ? w : std::string_view(anchor) == "middle" ? w / 2 : 0;
    p_.cairo_set_source_rgb(cr_, c.R, c.G, c.B);
    p_.cairo_move_to(cr_, x - shift, y - static_cast<double>(p_.pango_layout_get_baseline(layout)) / PANGO_SCALE);
    p_.pango_cairo_show_layout(cr_, layout);
    // Pango draws a character that no font has as a box.
    if (uncovered_.empty() && p_.pango_layout_get_unknown_glyphs_count(layout) > 0)
        uncovered_ = p_.pango_layout_get_text(layout);
}

// Runs inside Record, so nothing here may depend on the page being drawn. The page number
// therefore is missing here and Page adds it.
void TPdfWriter::Heading(double linesBottom) {
    // The title leaves room for the widest "page n of m".
    const double pageWidth = Width(lang::Format(lang::Tr("page %d of %d"), pages_, pages_), kSmallFont);
    // Three margins are taken off: one at each side and one between the title and the page number.
    Text(kText, kMargin, frame_.TitleY, title_, 15, kBold, "start", width_ - 3 * kMargin - pageWidth);
    Text(kText, kMargin, frame_.SummaryY, summary_, kSmallFont, kRegular, "start", width_ - 2 * kMargin);
    for (const TLegendItem &item : legend_) {
        const double y = frame_.LegendY + kLegendLine * static_cast<double>(item.Line);
        // y is the baseline of the legend's line. A swatch 9 high from y - 8 ends at y + 1, with
        // its middle at y - 3.5, where the pasture line is centred as well.
        const double top = y - 8;
        switch (item.Mark) {
        case TLegendMark::Status: StatusMark(item.Status, {item.X, top, kSwatch, 9}, false); break;
        case TLegendMark::OneDay: StatusMark(0, {item.X, top - 1, kSwatch, kSwatch + 1}, true); break;
        case TLegendMark::Bred: Fill(kMark, item.X + (kSwatch - kMarkWidth) / 2, top - 1, kMarkWidth, 11); break;
        case TLegendMark::Pasture: Fill(kPasture, item.X, y - 3.5 - kPastureLine / 2, kSwatch, kPastureLine); break;
        case TLegendMark::Today: Line(kToday, 1.4, item.X + kSwatch / 2, top - 1, item.X + kSwatch / 2, y + 2); break;
        case TLegendMark::Busiest: Fill(kBusy, item.X, top, kSwatch, 9); break;
        }
        Text(kText, item.X + kSwatch + 4, y, item.Text, kSmallFont);
    }

    // Gridlines down the whole page, the axis, the strip.
    for (const TGridMark &mark : GridMarks(span_)) {
        const std::string_view kind = mark.Class;
        // Week lines start 14 lower than the others and carry the day of the month; a kind other
        // than week or year gets the plain grid colour.
        if (kind == "week") {
            Line(kWeek, 0.5, mark.X, frame_.AxisTop + 14, mark.X, linesBottom);
            Text(kSpeciesText, mark.X + 3, frame_.MonthY, std::to_string(mark.Day), kSmallFont);
        } else {
            Line(kind == "year" ? kYear : kGrid, kind == "year" ? 0.8 : 0.6, mark.X, frame_.AxisTop, mark.X,
                 linesBottom);
        }
    }
    Line(kGrid, 0.6, span_.PlotRight, frame_.AxisTop, span_.PlotRight, linesBottom);
    for (const TAxisText &text : AxisTexts(span_, frame_.MonthY))
        Text(kText, text.X, text.Y, text.Text, kSmallFont, std::string_view(text.Class) == "s b" ? kBold : kRegular);
    Text(kText, kMargin, frame_.StripBottom - 4, lang::Tr("windows open"), kSmallFont);
    for (const TStripTick &tick : StripTicks(days_, frame_.StripBottom)) {
        // The tick at zero has a label but no line, as the base line drawn last runs there.
        if (tick.Count > 0)
            Line(kTick, 0.5, span_.PlotLeft, tick.Y, span_.PlotRight, tick.Y);
        Text(kText, span_.PlotLeft - 4, tick.Y + 3.5, std::to_string(tick.Count), kSmallFont, kRegular, "end");
    }
    // The bars come after the ticks so that they cover the lines, and the base line after the
    // bars. Each bar that reaches the busiest count gets the dark colour, so days that tie are all
    // marked.
    for (const TStripBar &bar : StripBars(days_, span_))
        Fill(bar.Open == days_.Busiest ? kBusy : kOpen, bar.X, frame_.StripBottom - bar.Height, bar.Width, bar.Height);
    Line(kBase, 0.6, span_.PlotLeft, frame_.StripBottom, span_.PlotRight, frame_.StripBottom);
}

// When today lies outside the span the recording stays empty, and painting it changes nothing on
// the page.
void TPdfWriter::Today(double linesBottom) {
    if (!span_.TodayShown)
        return;
    // Half of span_.Scale is added to move from the start of the day to its middle: if X gives 100
    // and Scale is 4, the line is at 102.
    const double x = span_.X(today_) + span_.Scale / 2;
    Line(kToday, 1.4, x, frame_.AxisTop - 2, x, linesBottom);
    const std::string text = lang::Format(lang::Tr("today %s"), rows_.Date(today_));
    // Measuring the text for its anchor overwrites layout_, which does no harm here because Text
    // lays it out again before showing it.
    Text(kToday, x, frame_.TodayLabelY, text, kSmallFont, kRegular, TodayAnchor(x, Width(text, kSmallFont), span_));
}

// Points cr_ at a new recording surface for the time of the draw call, so the ordinary helpers
// draw into it unchanged. The surface is stored in the member at once, so that Close finds it if
// the drawing fails.
void TPdfWriter::Record(cairo_surface_t *&recording, void (TPdfWriter::*draw)(double), double linesBottom) {
    const cairo_rectangle_t sheet{0, 0, paper_.Width, paper_.Height};
    recording = p_.cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &sheet);
    cairo_t *page = std::exchange(cr_, p_.cairo_create(recording));
    // The same margin and scale as Finish sets for the pages, so the recording lies in sheet
    // coordinates and matches the pages exactly.
    p_.cairo_translate(cr_, kPageMargin, kPageMargin);
    p_.cairo_scale(cr_, unit_, unit_);
    (this->*draw)(linesBottom);
    // The page's context back before Check may throw, so that Close frees both.
    const cairo_status_t status = p_.cairo_status(cr_);
    p_.cairo_destroy(std::exchange(cr_, page));
    Check(status);
}

// The recording reaches down to a full page of lines, so on a shorter page the clip cuts its
// gridlines and today line off at linesBottom.
void TPdfWriter::Paint(cairo_surface_t *recording, double linesBottom) {
    p_.cairo_save(cr_);
    // The rectangle starts at the sheet's corner, which in units is the margin left of and above
    // the origin: 20 points are about 22.2 units at 0.9. The margin added to the height makes up
    // for that start, so the lower edge falls on linesBottom.
    p_.cairo_rectangle(cr_, -kPageMargin / unit_, -kPageMargin / unit_, paper_.Width / unit_,
                       linesBottom + kPageMargin / unit_);
    p_.cairo_clip(cr_);
    // The recording already contains the margin and the scale, so they must not apply a second
    // time. The clip was set before and keeps its place on the sheet, and the restore brings the
    // page's transformation back.
    p_.cairo_identity_matrix(cr_);
    p_.cairo_set_source_surface(cr_, recording, 0, 0);
    p_.cairo_paint(cr_);
    p_.cairo_restore(cr_);
}

// Draws in layers, each over the one before: shaded bands, the shared heading with its gridlines,
// the rows' texts and marks, and the today line.
void TPdfWriter::Page(const std::vector<TPage> &pages, std::size_t index) {
    const std::vector<TChartRow> &rows = rows_.Rows();
    const TPage &page = pages[index];
    const std::size_t end = index + 1 < pages.size() ? pages[index + 1].FirstRow : rows.size();

    // The lines of this page: a group's heading (none for rows), or a row.
    struct TLine {
        std::size_t Row;
        bool Heading;
        bool Continued;
    };
    std::vector<TLine> lines;
    // A page that starts in the middle of a group repeats that group's heading. With groups of 3
    // and 5 rows, a last page from row 5 on has four lines: the continued heading and rows 5, 6
    // and 7.
    if (page.Continued)
        lines.push_back({page.FirstRow, true, true});
    for (std::size_t i = page.FirstRow; i < end; ++i) {
        // The check for groups comes first because groupOf_ is empty in a chart without them.
        if (!groups_.empty() && i == groupStarts_[groupOf_[i]])
            lines.push_back({i, true, false});
        lines.push_back({i, false, false});
    }
    // A page with no lines still gets the height of one, so the gridlines do not end right at the
    // top of the rows.
    const double linesBottom =
        frame_.RowsTop + kRowHeight * static_cast<double>(std::max<std::size_t>(lines.size(), 1));

    // Headings' bands and every other line shaded, under the heading's gridlines.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double top = frame_.RowsTop + kRowHeight * static_cast<double>(k);
        if (lines[k].Heading)
            Fill(kHead, 0, top, width_, kRowHeight);
        else if (k % 2 == 1)
            Fill(kZebra, 0, top, width_, kRowHeight);
    }
    Paint(heading_, linesBottom);
    Text(kText, width_ - kMargin, frame_.TitleY, lang::Format(lang::Tr("page %d of %d"), index + 1, pages.size()),
         kSmallFont, kRegular, "end");

    // Puts the baseline a little below the middle of the row, so the letters look centred: a row
    // 20 high with type of 12 gives 10 + 4.32 = 14.32.
    const double textOffset = kRowHeight / 2 + kFont * 0.36;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double top = frame_.RowsTop + kRowHeight * static_cast<double>(k);
        const TChartRow &r = rows[lines[k].Row];
        if (lines[k].Heading) {
            const std::size_t g = groupOf_[lines[k].Row];
            Text(kText, kMargin, top + textOffset,
                 lines[k].Continued ? lang::Format(lang::Tr("%s (continued)"), rows_.Heading(r, groups_[g]))
                                    : rows_.Heading(r, groups_[g]),
                 kFont, kBold, "start", width_ - 2 * kMargin);
            continue;
        }
        std::string label(rows_.Label(r));
        // The stored name was cut when this bit is set, so the ellipsis is added by hand; Pango
        // would add one only for a label too wide for its column.
        if (r.NameBytes & kNameCut)
            label += "…";
        // A row with no name of its own shows its label in italics and leaves the species column
        // empty.
        Text(kText, kMargin, top + textOffset, label, kFont, r.NameBytes ? kRegular : kItalic, "start",
             columns_.NameWidth);
        const double speciesX = kMargin + columns_.NameWidth + kGap;
        if (r.NameBytes)
            Show(SpeciesLayout(r, span_.PlotLeft - kGap - speciesX), kSpeciesText, speciesX, top + textOffset);
        // The window goes first and the breeding mark over it. Equal Until and Bred dates give the
        // mark's colour, different ones the pasture's.
        const TWindowMark window = WindowMark(r, span_, top);
        StatusMark(r.Status, window.Box, window.Diamond);
        const std::optional<TBox> mark = BreedingMark(r, span_, top);
        if (mark)
            Fill(r.Until == r.Bred ? kMark : kPasture, mark->X, mark->Y, mark->Width, mark->Height);
        // dates is the shared layout_, so no other text may be laid out between here and the Show
        // below. When BarDates finds no place for the dates they are left out.
        PangoLayout *dates = Layout(rows_.WindowDates(r), kSmallFont, kRegular);
        if (const std::optional<TBarText> at = BarDates(window.Box, mark, Width(dates), span_))
            Show(dates, kDateText, at->X, top + kRowHeight / 2 + kSmallFont * 0.36, at->Anchor);
    }
    Paint(todayLine_, linesBottom); // on top of the bars
    p_.cairo_show_page(cr_);
    // Checked after each page, so a failure or a name without glyphs ends the drawing at that
    // page.
    Check(p_.cairo_status(cr_));
}

// The order of these steps matters: the columns fix where the plot starts, the span needs that,
// the open days need the span, the legend needs both, and its number of lines decides where the
// rows begin and so how many fit on a page.
void TPdfWriter::Finish() {
    rows_.Sort();
    const std::vector<TChartRow> &rows = rows_.Rows();
    unit_ = paper_.Wall ? kWallPointsPerUnit : kPointsPerUnit;
    // The paper is in points and the layout in units: a sheet 842 points wide leaves 802 between
    // the margins, about 891 units at 0.9 or 573 at 1.4.
    width_ = (paper_.Width - 2 * kPageMargin) / unit_;
    const double height = (paper_.Height - 2 * kPageMargin) / unit_;
    columns_ = rows_.Columns();
    span_ = Span(rows, today_, columns_.PlotLeft, width_);
    days_ = OpenDays(rows, span_);
    legend_ = Legend(rows_.Shown(span_, days_), width_);
    frame_ = Frame(legend_.empty() ? 1 : legend_.back().Line + 1);
    summary_ = rows_.Summary(span_, days_, today_);
    groups_ = rows_.GroupSizes();
    groupOf_.assign(groups_.empty() ? 0 : rows.size(), 0);
    // Turns the group sizes into starting rows and a group for each row: sizes 3 and 5 give starts
    // 0 and 3, and groupOf_ 0,0,0,1,1,1,1,1. The sizes have to add up to the number of rows, or
    // the fill would run past the end.
    for (std::size_t g = 0, start = 0; g < groups_.size(); start += groups_[g++]) {
        groupStarts_.push_back(start);
        std::fill_n(groupOf_.begin() + static_cast<std::ptrdiff_t>(start), groups_[g], static_cast<std::uint32_t>(g));
    }
    // At least two lines, enough for a heading and one row under it, however low the paper. Taking
    // the maximum before the cast also keeps a negative height from being converted to an unsigned
    // number.
    const auto linesPerPage =
        static_cast<std::size_t>(std::max(2.0, std::floor((height - frame_.RowsTop - kMargin) / kRowHeight)));
    const std::vector<TPage> pages = Pages(groups_, rows.size(), linesPerPage);
    pages_ = pages.size();

    // The surface is sized in points. cairo's create functions return an object in an error state
    // rather than null, so the calls that follow are harmless after a failure and the Check below
    // reports it.
    surface_ = p_.cairo_pdf_surface_create_for_stream(Written, &out_, paper_.Width, paper_.Height);
    p_.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, OneLine(title_).c_str());
    p_.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "tovanel-cli");
    cr_ = p_.cairo_create(surface_);
    p_.cairo_translate(cr_, kPageMargin, kPageMargin);
    p_.cairo_scale(cr_, unit_, unit_);
    // Created after the translate and the scale, so that Pango measures text for the
    // transformation it will be shown in.
    layout_ = p_.pango_cairo_create_layout(cr_);
    p_.pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
    p_.pango_layout_set_single_paragraph_mode(layout_, TRUE);
    for (const TFontStyle style : {kRegular, kBold, kItalic})
        fonts_[style] = p_.pango_font_description_from_string(style == kBold     ? "sans-serif bold"
                                                              : style == kItalic ? "sans-serif italic"
                                                                                 : "sans-serif");
    Check(p_.cairo_status(cr_));
    // What every page repeats, drawn once: the PDF holds it once, and each page refers to it.
    const double fullPage = frame_.RowsTop + kRowHeight * static_cast<double>(linesPerPage);
    Record(heading_, &TPdfWriter::Heading, fullPage);
    Record(todayLine_, &TPdfWriter::Today, fullPage);
    // Rows and texts are drawn here for each page, after the two recordings they are combined with
    // are complete.
    for (std::size_t i = 0; i < pages.size(); ++i)
        Page(pages, i);
    // Finishing writes the rest of the PDF to the sink, so the surface's status is final only
    // after this and is read next. If that throws, the destructor does the closing.
    p_.cairo_surface_finish(surface_);
    if (const cairo_status_t status = p_.cairo_surface_status(surface_); status != CAIRO_STATUS_SUCCESS)
        // TRANSLATORS: cairo's reason, in English
        throw std::runtime_error(
            lang::Format(lang::Tr("cannot write the PDF chart: %s"), p_.cairo_status_to_string(status)));
    Close();
}

} // namespace

// Fails before a writer exists when the libraries cannot be loaded or no font is installed. The
// caller keeps the ownership of out, which has to live as long as the writer returned.
herd::TResult<std::unique_ptr<herd::THerdWriter>> HerdPdfChartWriter(TSink &out, std::string title,
                                                                     core::TDateTime today,
                                                                     const core::TDateSettings &settings,
                                                                     const TPaper &paper) {
    const herd::TResult<const TPango *> pango = LoadPango();
    if (!pango)
        return pango.Errors();
    // Without a font every text would be boxes; found before the herd is read.
    const TPango &p = **pango;
    // The set belongs to fontconfig's current configuration, so it is not freed here.
    if (const FcFontSet *fonts = p.FcConfigGetFonts(p.FcConfigGetCurrent(), FcSetSystem); !fonts || fonts->nfont == 0)
        return herd::TError{herd::TErrorKind::Failure,
                            lang::Tr("cannot draw the PDF chart: fontconfig finds no fonts; install some, e.g. the "
                                     "Debian package fonts-dejavu-core or fonts-noto-core (and fonts-noto-cjk for "
                                     "Chinese, Japanese and Korean names)")};
    return std::unique_ptr<herd::THerdWriter>(
        std::make_unique<TPdfWriter>(**pango, out, std::move(title), today, settings, paper));
}

} // namespace tovanel::outputs

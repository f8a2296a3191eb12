// The Win32 preview pane: the thread that paints the preview's paint list into a bitmap with
// GDI, the canvas window that shows the latest bitmap moved and scaled to the view as it now
// stands and turns the wheel, drags and double-clicks into the view's zoom, pan and fit, the
// counts line, and the hand-over of finished previews from the preview's thread.
#include "dialog/win32/preview_pane.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "dialog/view.h"
#include "dialog/win32/control_ids.h"
#include "dialog/win32/wide_text.h"

namespace orv::win32 {
namespace {

// Posted to the canvas: a preview is finished, a bitmap is painted, the conditions changed.
constexpr UINT kPreviewReady = WM_APP + 1;
constexpr UINT kImageReady = WM_APP + 2;
constexpr UINT kAskPreview = WM_APP + 3;

COLORREF Colour_of(preview::Rgb c) {
    return RGB(c.r, c.g, c.b);
}

// GDI's coordinates end long before a float's: a line far outside the pane is cut short there.
LONG Pixel(float v) {
    return static_cast<LONG>(std::lround(std::clamp(v, -1.0e7f, 1.0e7f)));
}

// The pens and brushes of one painting, by colour and width: a paint list has few of them.
class GdiTools {
  public:
    GdiTools() = default;
    ~GdiTools() {
        for (auto& p : pens_) DeleteObject(p.handle);
        for (auto& b : brushes_) DeleteObject(b.handle);
    }
    GdiTools(const GdiTools&) = delete;
    GdiTools& operator=(const GdiTools&) = delete;

    HPEN pen(COLORREF colour, int width) {
        for (const auto& p : pens_)
            if (p.colour == colour && p.width == width) return static_cast<HPEN>(p.handle);
        HPEN pen = nullptr;
        if (width <= 1) {
            pen = CreatePen(PS_SOLID, 1, colour);
        } else {
            const LOGBRUSH brush{BS_SOLID, colour, 0};
            pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                               static_cast<DWORD>(width), &brush, 0, nullptr);
        }
        pens_.push_back({colour, width, pen});
        return pen;
    }
    HBRUSH brush(COLORREF colour) {
        for (const auto& b : brushes_)
            if (b.colour == colour) return static_cast<HBRUSH>(b.handle);
        HBRUSH brush = CreateSolidBrush(colour);
        brushes_.push_back({colour, 0, brush});
        return brush;
    }

  private:
    struct Tool {
        COLORREF colour;
        int width;
        HGDIOBJ handle;
    };
    std::vector<Tool> pens_;
    std::vector<Tool> brushes_;
};

// A bitmap owned, deleted when let go.
struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// What the canvas asks to be painted, and what comes back: the bitmap of a view.
struct RenderJob {
    std::shared_ptr<const preview::Preview> preview;
    preview::View view;
    preview::Background background = preview::Background::White;
    double line_scale = 1;  // pixels of a line of one pixel at 96 DPI
};
struct RenderedBitmap {
    Bitmap bitmap;
    preview::View view;
};

// Paints the paint list of a preview into a bitmap, on the renderer's thread so that a drawing
// of a million figures never holds up the dialog; abandoned between primitives once a newer
// request has come. The bitmap is made and painted in a memory device context of this thread,
// which lets it go before the bitmap is handed over.
std::optional<RenderedBitmap> Render(const RenderJob& job, const std::function<bool()>& abandoned) {
    const preview::PaintList list =
        preview::Make_paint_list(*job.preview, job.view, job.background);
    if (abandoned()) return std::nullopt;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = job.view.width;
    info.bmiHeader.biHeight = -job.view.height;  // top-down, as the pane's y
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (image == nullptr) {
        DeleteDC(dc);
        return std::nullopt;
    }
    const HGDIOBJ old_bitmap = SelectObject(dc, image);
    const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    const HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    bool abandoned_here = false;
    {
        GdiTools tools;
        const RECT all{0, 0, job.view.width, job.view.height};
        FillRect(dc, &all, tools.brush(Colour_of(preview::Palette_of(job.background).background)));
        std::vector<POINT> line;
        for (std::size_t n = 0; n < list.items.size(); ++n) {
            if (n % 4096 == 4095 && abandoned()) {
                abandoned_here = true;
                break;
            }
            const preview::Primitive& item = list.items[n];
            const preview::PixelPoint* pts = list.points.data() + item.first;
            const COLORREF colour = Colour_of(item.colour);
            const double width = item.width * job.line_scale;
            if (item.stroke == preview::Stroke::Dot) {
                // A square of the dot's side, at least one pixel.
                const LONG left = Pixel(pts[0].x - static_cast<float>(width / 2));
                const LONG top = Pixel(pts[0].y - static_cast<float>(width / 2));
                const LONG side = std::max<LONG>(1, std::lround(width));
                const RECT dot{left, top, left + side, top + side};
                FillRect(dc, &dot, tools.brush(colour));
                continue;
            }
            line.clear();
            for (std::uint32_t i = 0; i < item.count; ++i) {
                line.push_back({Pixel(pts[i].x), Pixel(pts[i].y)});
            }
            if (line.size() < 2) continue;
            const int count = static_cast<int>(line.size());
            if (item.stroke == preview::Stroke::Filled) {
                SelectObject(dc, GetStockObject(NULL_PEN));
                SelectObject(dc, tools.brush(colour));
                Polygon(dc, line.data(), count);
            } else {
                SelectObject(dc, tools.pen(colour, static_cast<int>(std::lround(width))));
                SelectObject(dc, GetStockObject(NULL_BRUSH));
                Polyline(dc, line.data(), count);
            }
        }
        GdiFlush();
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    }
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
    if (abandoned_here) {
        DeleteObject(image);
        return std::nullopt;
    }
    return RenderedBitmap{Bitmap(image), job.view};
}

}  // namespace

// The newest request wins; the canvas shows the latest bitmap until a newer one comes.
class Renderer : public preview::NewestRequestWorker<RenderJob, RenderedBitmap> {
  public:
    using NewestRequestWorker::NewestRequestWorker;
};

PreviewPane::PreviewPane(HWND parent, HINSTANCE instance, HWND tooltip, const DialogModel& model,
                         std::string work_path)
    : model_(model) {
    WNDCLASSEXW canvas_class{};
    canvas_class.cbSize = sizeof canvas_class;
    canvas_class.style = CS_DBLCLKS;
    canvas_class.lpfnWndProc = &PreviewPane::Canvas_procedure;
    canvas_class.hInstance = instance;
    canvas_class.hCursor = LoadCursorW(nullptr, IDC_SIZEALL);
    canvas_class.lpszClassName = kPreviewClass;
    RegisterClassExW(&canvas_class);

    auto id = [](int n) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(n)); };
    canvas_ = CreateWindowExW(WS_EX_CLIENTEDGE, kPreviewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                              0, parent, id(kIdPreviewCanvas), instance, this);
    counts_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                              0, 0, 0, parent, id(kIdPreviewCounts), instance, nullptr);
    black_ =
        CreateWindowExW(0, WC_BUTTONW, Wide_from_utf8(preview::kBlackBackgroundCaption).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, parent,
                        id(kIdPreviewBlack), instance, nullptr);
    if (tooltip != nullptr) {
        auto add_tip = [&](HWND window, const char* text) {
            std::wstring wide = Wide_from_utf8(text);
            TOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = parent;
            tool.uId = reinterpret_cast<UINT_PTR>(window);
            tool.lpszText = wide.data();
            SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        };
        add_tip(canvas_, preview::kPaneTooltip);
        add_tip(black_, preview::kBlackBackgroundTooltip);
    }
    show_note();

    renderer_ =
        std::make_unique<Renderer>(Render, [this] { PostMessageW(canvas_, kImageReady, 0, 0); });
    // The worker calls back on its own thread; the pane takes the preview on the dialog's. A
    // message still posted when the canvas is gone is dropped with it.
    worker_ = std::make_unique<preview::PreviewWorker>(
        [path = std::move(work_path)] { return preview::Previewer::From_file(path); },
        [this] { PostMessageW(canvas_, kPreviewReady, 0, 0); });
}

PreviewPane::~PreviewPane() {
    worker_.reset();
    renderer_.reset();
    if (image_ != nullptr) DeleteObject(image_);
}

void PreviewPane::conditions_changed() {
    if (asking_) return;
    // One click runs many rules, each a change: the request goes once they have all run.
    asking_ = true;
    PostMessageW(canvas_, kAskPreview, 0, 0);
}

void PreviewPane::place(const RECT& area, UINT dpi) {
    dpi_ = dpi;
    auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    // Under the drawing: the counts line (room for it wrapped once) and the box beside it.
    const int line_height = scaled(32), box_width = scaled(72), gap = scaled(4);
    const int width = area.right - area.left;
    const int canvas_height = area.bottom - area.top - line_height - gap;
    SetWindowPos(canvas_, nullptr, area.left, area.top, width, canvas_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const int line_top = area.top + canvas_height + gap;
    SetWindowPos(counts_, nullptr, area.left, line_top, width - box_width - gap, line_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    show_counts();
    SetWindowPos(black_, nullptr, area.right - box_width, line_top + line_height - scaled(20),
                 box_width, scaled(20), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool PreviewPane::pre_translate(const MSG& message) {
    if (message.message != WM_MOUSEWHEEL || message.hwnd == canvas_) return false;
    const POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    if (WindowFromPoint(at) != canvas_) return false;
    SendMessageW(canvas_, WM_MOUSEWHEEL, message.wParam, message.lParam);
    return true;
}

bool PreviewPane::command(int id, int notification) {
    if (id != kIdPreviewBlack) return false;
    if (notification == BN_CLICKED) {
        background_ = SendMessageW(black_, BM_GETCHECK, 0, 0) == BST_CHECKED
                          ? preview::Background::Black
                          : preview::Background::White;
        render();
    }
    return true;
}

LRESULT CALLBACK PreviewPane::Canvas_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<PreviewPane*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->canvas_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<PreviewPane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    return self->canvas_message(message, w, l);
}

LRESULT PreviewPane::canvas_message(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case kAskPreview:
            asking_ = false;
            worker_->request(model_.state());
            return 0;
        case kPreviewReady:
            take_latest();
            return 0;
        case kImageReady:
            take_image();
            return 0;
        case WM_SIZE:
            pane_.resize(std::max<int>(1, LOWORD(l)), std::max<int>(1, HIWORD(l)));
            render();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT paints every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(canvas_, &ps);
            paint(dc);
            EndPaint(canvas_, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(w));
            return 0;
        case WM_MOUSEWHEEL: {
            POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            ScreenToClient(canvas_, &at);
            pane_.wheel(at.x, at.y, GET_WHEEL_DELTA_WPARAM(w) / static_cast<double>(WHEEL_DELTA));
            render();
            return 0;
        }
        case WM_LBUTTONDOWN:
            dragging_ = true;
            press_ = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            drag_ = {};
            SetCapture(canvas_);
            return 0;
        case WM_MOUSEMOVE:
            if (!dragging_) return 0;
            // While dragging, the bitmap moves as it is; the drawing is painted anew on release.
            drag_ = {GET_X_LPARAM(l) - press_.x, GET_Y_LPARAM(l) - press_.y};
            InvalidateRect(canvas_, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            if (!dragging_) return 0;
            dragging_ = false;
            const POINT moved{GET_X_LPARAM(l) - press_.x, GET_Y_LPARAM(l) - press_.y};
            drag_ = {};
            ReleaseCapture();
            pane_.pan(moved.x, moved.y);
            render();
            return 0;
        }
        case WM_CAPTURECHANGED:
            // The capture was taken away (another window, a message box): the drag ends where
            // it started.
            if (dragging_) {
                dragging_ = false;
                drag_ = {};
                InvalidateRect(canvas_, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            pane_.fit();
            render();
            return 0;
        default:
            return DefWindowProcW(canvas_, message, w, l);
    }
}

void PreviewPane::take_latest() {
    const std::uint64_t number = worker_->latest_number();
    if (number <= shown_number_) return;
    shown_number_ = number;
    pane_.show(worker_->latest());
    show_counts();
    show_note();
    render();
}

// The static control's own wrapping breaks Japanese between any two characters; the line comes
// broken at its separators for the control's width instead.
void PreviewPane::show_counts() {
    RECT client{};
    GetClientRect(counts_, &client);
    const LONG width = client.right - client.left;
    HDC dc = GetDC(counts_);
    const HGDIOBJ old_font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(counts_, WM_GETFONT, 0, 0)));
    const std::string lines = pane_.counts_lines([dc, width](const std::string& line) {
        const std::wstring wide = Wide_from_utf8(line);
        SIZE size{};
        return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size) &&
               size.cx <= width;
    });
    SelectObject(dc, old_font);
    ReleaseDC(counts_, dc);
    std::wstring text;
    for (wchar_t c : Wide_from_utf8(lines)) {
        if (c == L'\n') text += L'\r';
        text += c;
    }
    SetWindowTextW(counts_, text.c_str());
}

void PreviewPane::take_image() {
    std::optional<Renderer::Finished> done = renderer_->take();
    if (!done || done->number <= image_number_) return;
    if (image_ != nullptr) DeleteObject(image_);
    image_ = done->result.bitmap.release();
    image_view_ = done->result.view;
    image_number_ = done->number;
    InvalidateRect(canvas_, nullptr, FALSE);
}

void PreviewPane::render() {
    if (pane_.has_figures()) {
        renderer_->request({pane_.preview(), pane_.view(), background_, dpi_ / 96.0});
    }
    InvalidateRect(canvas_, nullptr, FALSE);
}

// The canvas's text is what its place shows instead of a drawing (the message the run would
// show, or that the drawing is being read), and empty while it shows figures.
void PreviewPane::show_note() {
    std::string note;
    if (!pane_.preview()) {
        note = preview::kReadingNote;
    } else if (!pane_.has_figures()) {
        const Message& m = pane_.preview()->message;
        note = Message_text(m, Utf8_from_wide(Wide_from_ansi(m.file_line)), LineEnd::CrLf);
    }
    SetWindowTextW(canvas_, Wide_from_utf8(note).c_str());
}

void PreviewPane::paint(HDC target) {
    RECT client{};
    GetClientRect(canvas_, &client);
    const int width = std::max<LONG>(1, client.right), height = std::max<LONG>(1, client.bottom);
    // Painted off the screen first, so that a drag does not flicker.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP frame = CreateCompatibleBitmap(target, width, height);
    const HGDIOBJ old_frame = SelectObject(dc, frame);
    const preview::Palette palette = preview::Palette_of(background_);
    HBRUSH background = CreateSolidBrush(Colour_of(palette.background));
    FillRect(dc, &client, background);
    DeleteObject(background);
    if (!pane_.has_figures()) {
        const int length = GetWindowTextLengthW(canvas_);
        std::wstring note(static_cast<std::size_t>(length) + 1, L'\0');
        note.resize(static_cast<std::size_t>(GetWindowTextW(canvas_, note.data(), length + 1)));
        const HGDIOBJ old_font =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(counts_, WM_GETFONT, 0, 0)));
        SetTextColor(dc, Colour_of(palette.note));
        SetBkMode(dc, TRANSPARENT);
        const int margin = MulDiv(16, static_cast<int>(dpi_), 96);
        RECT box{margin, margin, width - margin, height - margin};
        RECT measured = box;
        DrawTextW(dc, note.c_str(), static_cast<int>(note.size()), &measured,
                  DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
        const int text_height = measured.bottom - measured.top;
        box.top = std::max<LONG>(box.top, (height - text_height) / 2);
        DrawTextW(dc, note.c_str(), static_cast<int>(note.size()), &box,
                  DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
        SelectObject(dc, old_font);
    } else if (image_ != nullptr) {
        // The bitmap's drawing point (x, y) stands at the view's pixel of (x, y).
        const preview::View& view = pane_.view();
        const double k = view.scale / image_view_.scale;
        const double x = drag_.x + view.width / 2.0 + (image_view_.cx - view.cx) * view.scale -
                         image_view_.width / 2.0 * k;
        const double y = drag_.y + view.height / 2.0 - (image_view_.cy - view.cy) * view.scale -
                         image_view_.height / 2.0 * k;
        HDC source = CreateCompatibleDC(target);
        const HGDIOBJ old_source = SelectObject(source, image_);
        if (k == 1) {
            BitBlt(dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                   image_view_.width, image_view_.height, source, 0, 0, SRCCOPY);
        } else {
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                       static_cast<int>(std::lround(image_view_.width * k)),
                       static_cast<int>(std::lround(image_view_.height * k)), source, 0, 0,
                       image_view_.width, image_view_.height, SRCCOPY);
        }
        SelectObject(source, old_source);
        DeleteDC(source);
    }
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old_frame);
    DeleteObject(frame);
    DeleteDC(dc);
}

}  // namespace orv::win32

// The preview pane of the Qt dialog: the drawing as the run would leave it, painted with
// QPainter from the preview's paint list, with zoom, pan, fit and a line of counts.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "dialog/model.h"
#include "preview/pane.h"
#include "preview/preview.h"
#include "preview/view.h"
#include "preview/worker.h"

class QCheckBox;
class QLabel;

namespace orv::qt {

class PreviewCanvas;

// The pane: the canvas, and under it the counts line and the choice of background. It asks for
// a new preview whenever conditions_changed() is called, at most once per turn of the event
// loop, and shows each preview as it comes.
class PreviewPane : public QWidget {
    Q_OBJECT

  public:
    // Reads work_path + "jwc_temp.txt" on the preview's thread when the first preview is asked
    // for; the dialog's model is read at each request.
    PreviewPane(const DialogModel& model, std::string work_path);
    ~PreviewPane() override;
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    // A condition changed: a preview of the dialog as it will then stand is asked for.
    void conditions_changed();

    // What is shown (tests): the preview, the number of its request, the counts line.
    std::shared_ptr<const preview::Preview> shown() const { return shown_; }
    std::uint64_t shown_number() const { return shown_number_; }
    std::uint64_t requested_number() const { return requested_; }
    QString counts_text() const;
    // Whether the pane shows the preview of the dialog as it stands.
    bool settled() const;

  signals:
    // A newer preview is shown.
    void preview_shown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void take_latest();
    // The counts line broken where the label's width needs it, at its separators only.
    void show_counts();

    const DialogModel& model_;
    PreviewCanvas* canvas_ = nullptr;
    QLabel* counts_ = nullptr;
    QCheckBox* black_ = nullptr;
    std::shared_ptr<const preview::Preview> shown_;
    std::string counts_line_;
    std::uint64_t shown_number_ = 0;
    std::uint64_t requested_ = 0;
    bool asking_ = false;
    std::unique_ptr<preview::PreviewWorker> worker_;  // last: it calls back into the pane
};

}  // namespace orv::qt

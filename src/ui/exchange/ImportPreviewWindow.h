#pragma once

#include "exchange/ImportPlan.h"
#include "ui/widgets/Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

struct TGuide;

// The preview of an import: what the file will add to the archive, before
// anything is written. "Importa" closes it with the choice made; "Annulla"
// closes it and nothing is added.
class TImportPreviewWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit TImportPreviewWindow(QWidget *owner);

    // Shows what the plan found in the file described.
    void SetPlan(const TImportPlan &plan, const QString &description, TImportSource::Format format);
    // After the window has closed: whether "Importa" closed it, and with duplicates or not.
    bool ImportChosen() const { return m_chosen; }
    bool WithDuplicates() const { return chkDuplicates->isChecked(); }

signals:
    void guideRequested(const TGuide &guide);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *panContainer;
    TGradientPanel *shpBackground;
    QWidget *imgLogo;
    TPictureButton *cmdHelp;
    QLabel *lblFile;
    TGradientPanel *shpSummary;
    QLabel *lblSummary;
    QPlainTextEdit *txtDetails;
    QCheckBox *chkDuplicates;
    QPushButton *btnImport, *btnCancel;

private slots:
    void btnImportClick();
    void btnCancelClick();
    void chkDuplicatesClick();
    void cmdHelpClick();

private:
    void ShowSummary();

    TImportPlan m_plan;
    bool m_chosen = false;
};

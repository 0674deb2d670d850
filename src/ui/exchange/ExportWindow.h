#pragma once

#include "exchange/Exporters.h"
#include "output/ExportGrid.h"
#include "ui/widgets/Widgets.h"

#include <QLabel>
#include <QTableView>

struct TGuide;

// The export grid: a table over the grid's content, one row per card.
class TExportGrid : public QTableView {
    Q_OBJECT
public:
    explicit TExportGrid(QWidget *parent);
    TExportGridModel *Content() const { return m_content; }
    // Puts a cell edit that is still open into the grid, so that an export
    // started meanwhile writes what the user typed.
    void CommitOpenEdit();

private:
    TExportGridModel *m_content;
};

// The archive in a grid, exported as a worksheet file.
class TExportWindow : public TDialogWindow {
    Q_OBJECT
public:
    explicit TExportWindow(QWidget *owner);

    // The archive open in the editor, read into the grid when the window shows.
    void SetArchivePath(const QString &path);

signals:
    // Reported after each chunk of rows an export has written.
    void exportProgress(int rowsWritten, int rowCount);
    void guideRequested(const TGuide &guide);

private:
    QWidget *panContainer;
    TGradientPanel *shpBackground;
    QWidget *imgLogo;
    QLabel *icoHand;
    TPictureButton *cmdExport, *cmdHelp, *cmdExit;
    // Beside the worksheet's button: the whole archive, prompt texts included,
    // in CSV, JSON, Markdown or an Excel workbook.
    TPictureButton *cmdOtherFormats;
    TExportGrid *grdRecords;
    TGradientPanel *shpInfo;
    QLabel *panInfo;
    QString m_archivePath;

protected:
    void FormShow() override;

private slots:
    void cmdExportClick();
    void cmdExitClick();
    void cmdHelpClick();
    void FormMouseMove();
    void cmdExportMouseMove();
    void cmdHelpMouseMove();
    void cmdExitMouseMove();
    void cmdOtherFormatsMouseMove();

private:
    void ExportFormat(TExchangeFormat format);

    void BuildBanner();
    void ShowHint(const QString &text);
};

// The texts of the export's questions and of its failure.
QString ExportAskText();
QString ExportDoneAskText();
QString ExportFailureText();

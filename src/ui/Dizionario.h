#pragma once

#include "editor/EditorModel.h"
#include "ui/LiveLabel.h"
#include "ui/Memo.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct TCardSheetSources;
struct TGuide;

// The card editor over one open archive.
class TfrmDizionario : public TKeptWindow {
    Q_OBJECT
public:
    TfrmDizionario();

public slots:
    // Puts a card read from the archive, and its position, into the controls.
    void ShowCard(const TScheda &card, int position);
    // An empty new card with today's date, the focus in the title.
    void PrepareNewCard();

    // The archive every action of the editor works on, and the name in its title strip.
    void OpenArchive(const TOpenArchive &archive);
    const TOpenArchive &Archive() const { return m_model.Archive(); }
    // The open archive, the card on screen and the fields as they were put there.
    const TEditorModel &Model() const { return m_model; }
    // The card as the controls hold it now, saved or not, for the card sheet.
    TCardSheetSources CardSheetSources() const;
    // Every way out of the card on screen asks this first: when the card has
    // changed since it was put on screen, whether to save it (Yes, and the save
    // succeeded), drop the changes (No) or stay (Cancel, or a failed save:
    // false, and nothing has moved).
    bool MayLeaveCard();
    // The card on screen for its history: its fields, and whether they differ
    // from what they showed when the card was put on screen.
    TCardTexts CardOnScreen() const;
    bool CardChanged() const;
    // Puts an earlier version's fields into the controls; nothing is saved.
    void RestoreVersion(const TCardTexts &texts);

signals:
    // Closed by its exit picture or from its title bar: the start window takes over.
    void closed();
    void searchRequested();
    void quickSearchRequested();
    void incompleteCardsRequested();
    void exportRequested();
    void cardSheetPreviewRequested();
    void cardSheetPrintRequested();
    void guideRequested(const TGuide &guide);
    // Cards to be brought in from a file into the open archive.
    void importRequested();
    // The versions of the card on screen, from the archive's copies.
    void historyRequested();

private:
    TGradientPanel *shpContainer;
    TGradientPanel *shpPulsanti01, *shpPulsanti02, *shpPulsanti03, *shpPulsanti04, *shpPulsanti05, *shpPulsanti06,
        *shpPulsanti07;
    TPictureButton *cmdNuovo, *cmdSalva, *cmdTrova, *cmdAnteprima, *cmdStampa, *cmdPrimo, *cmdIndietro, *cmdAvanti,
        *cmdUltimo, *cmdExcel, *cmdNonCompletati, *cmdGuida, *cmdEsci;
    TLiveLabel *lblPosizione;

    TGradientPanel *shpSfondo01, *shpSfondo02, *shpSfondo03, *shpSfondo04;
    TGradientPanel *bkgNome;
    TLiveLabel *lblNome;
    // Brings cards in from a CSV or JSON file (Ctrl+I); at the left end of the
    // title strip, the toolbar row having no room left.
    TPictureButton *cmdImporta;
    // The card's versions in the archive's copies (Ctrl+H), beside cmdImporta.
    TPictureButton *cmdCronologia;
    QPushButton *btnFocus;
    TPictureButton *cmdRicercaRapida; // at the right end of the title strip, Ctrl+K

    QLabel *icoParola;
    QLabel *lblParola, *lblSettore, *lblCreatore, *lblAnno;
    QLineEdit *txtParola, *txtSettore, *txtCreatore, *txtAnno;

    QWidget *panTesto;
    QWidget *icoGare;
    TGradientPanel *bkgTesto;
    TMemo *txtSpiegazione;
    TGradientPanel *sfoCopia, *sfoChatbot;
    QLabel *icoCopia, *icoMano;
    TPictureButton *btnCopia, *btnChatGPT, *btnGemini, *btnCopilot;

    QLabel *icoDefinizione;
    QLabel *lblDefinizione, *lblNote;
    QLineEdit *txtDefinizione, *txtNote;
    QLabel *icoCompletato;
    QCheckBox *chkCompletato;

    TGradientPanel *shpInfo;
    TLiveLabel *panInfo;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsciClick();
    void cmdNuovoClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdRicercaRapidaClick();
    void cmdNonCompletatiClick();
    void cmdExcelClick();
    void cmdAnteprimaClick();
    void cmdStampaClick();
    void cmdGuidaClick();
    void cmdImportaClick();
    void cmdCronologiaClick();
    void btnCopiaClick();
    void btnChatGPTClick();
    void btnGeminiClick();
    void btnCopilotClick();
    void btnFocusClick();

private:
    // The look, its hints and keys: DizionarioLayout.cpp.
    void BuildToolbar(QWidget *pan);
    void BuildWorkingArea(QWidget *pan);
    void BuildHintBar(QWidget *pan);
    void WireHintsAndShortcuts();
    void WireEnterOrder();

    void Navigate(NavCommand command);
    // The control a piece of the editor is named after ("frmDizionario" for the window).
    QWidget *Control(const QString &name);
    // Long texts show their beginning, not the end where setting them left the cursor.
    void ShowFieldsFromStart();
    QWidget *FieldOf(RequiredField field) const;
    // The save button's work; its confirmation only when confirm. Whether the card was saved.
    bool SaveCard(bool confirm);

    // The card's number into lblPosizione, and the history button for a
    // card that has one, whenever the model's card changes.
    void ShowPosition();

    // What lblPosizione and lblNome show, and the hidden lblFile.
    TEditorModel m_model;
    TScheda m_buffer{};
};

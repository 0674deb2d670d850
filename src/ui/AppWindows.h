#pragma once

#include <functional>
#include <vector>

class QWidget;

class TfrmPassword;
class TfrmAnteprimaLemma;
class TfrmApriArchivio;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCreaArchivio;
class TfrmDizionario;
class TfrmExpDizionario;
class TfrmGuida;
class TfrmInfo;
class TfrmSegnalati;
class TfrmSplash;
class TfrmStampaLemma;
class TfrmTrovaLemma;

// The fourteen windows made at start-up, in their order of creation. The kept
// ones live for the whole run; the start-up instances of the dialogs are never
// shown (each use makes a fresh one).
struct TAppWindows {
    TfrmPassword *frmPassword = nullptr;
    TfrmAnteprimaLemma *frmAnteprimaLemma = nullptr;
    TfrmApriArchivio *frmApriArchivio = nullptr;
    TfrmAvvio *frmAvvio = nullptr;
    TfrmCambiaPassword *frmCambiaPassword = nullptr;
    TfrmCreaArchivio *frmCreaArchivio = nullptr;
    TfrmDizionario *frmDizionario = nullptr;
    TfrmExpDizionario *frmExpDizionario = nullptr;
    TfrmGuida *frmGuida = nullptr;
    TfrmInfo *frmInfo = nullptr;
    TfrmSegnalati *frmSegnalati = nullptr;
    TfrmSplash *frmSplash = nullptr;
    TfrmStampaLemma *frmStampaLemma = nullptr;
    TfrmTrovaLemma *frmTrovaLemma = nullptr;

    // All fourteen, in the order they were made.
    std::vector<QWidget *> inOrder;
};

TAppWindows &AppWindows();
// Creates the fourteen windows in order; the first is the main window.
void CreateAppWindows();
void DestroyAppWindows();
// Ends the program: the event loop stops, nothing is saved.
void Terminate();
// Tests see the end of the program instead of ending the event loop.
void SetTerminateHandler(std::function<void()> handler);

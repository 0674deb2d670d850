/*
 * Keeps the program's windows in one shared record, creates them together, deletes them in
 * reverse, and routes the request to quit. CreateAppWindows has to run before a window is used
 * through AppWindows(), and DestroyAppWindows ends that period. Creating twice without destroying
 * in between would overwrite the pointers to the first set.
 */
#include "ui/AppWindows.h"

#include "ui/AnteprimaLemma.h"
#include "ui/ApriArchivio.h"
#include "ui/Avvio.h"
#include "ui/CambiaPassword.h"
#include "ui/CreaArchivio.h"
#include "ui/Dizionario.h"
#include "ui/ExpDizionario.h"
#include "ui/Guida.h"
#include "ui/Info.h"
#include "ui/Password.h"
#include "ui/Segnalati.h"
#include "ui/Splash.h"
#include "ui/StampaLemma.h"
#include "ui/TrovaLemma.h"

#include <QCoreApplication>

TAppWindows &AppWindows()
{
    static TAppWindows windows;
    return windows;
}

void CreateAppWindows()
{
    TAppWindows &w = AppWindows();
    w.frmPassword = new TfrmPassword();
    w.frmAnteprimaLemma = new TfrmAnteprimaLemma(nullptr);
    w.frmApriArchivio = new TfrmApriArchivio();
    w.frmAvvio = new TfrmAvvio();
    w.frmCambiaPassword = new TfrmCambiaPassword();
    w.frmCreaArchivio = new TfrmCreaArchivio();
    w.frmDizionario = new TfrmDizionario();
    w.frmExpDizionario = new TfrmExpDizionario(nullptr);
    w.frmGuida = new TfrmGuida(nullptr);
    w.frmInfo = new TfrmInfo(nullptr);
    w.frmSegnalati = new TfrmSegnalati(nullptr);
    w.frmSplash = new TfrmSplash(nullptr);
    w.frmStampaLemma = new TfrmStampaLemma(nullptr);
    w.frmTrovaLemma = new TfrmTrovaLemma(nullptr);
    // Repeats the order of creation above, so a window added there needs its place here and its
    // delete in DestroyAppWindows.
    w.inOrder = {w.frmPassword,     w.frmAnteprimaLemma, w.frmApriArchivio,  w.frmAvvio,     w.frmCambiaPassword,
                 w.frmCreaArchivio, w.frmDizionario,     w.frmExpDizionario, w.frmGuida,     w.frmInfo,
                 w.frmSegnalati,    w.frmSplash,         w.frmStampaLemma,   w.frmTrovaLemma};
}

void DestroyAppWindows()
{
    TAppWindows &w = AppWindows();
    // The reverse of the order of creation.
    delete w.frmTrovaLemma;
    delete w.frmStampaLemma;
    delete w.frmSplash;
    delete w.frmSegnalati;
    delete w.frmInfo;
    delete w.frmGuida;
    delete w.frmExpDizionario;
    delete w.frmDizionario;
    delete w.frmCreaArchivio;
    delete w.frmCambiaPassword;
    delete w.frmAvvio;
    delete w.frmApriArchivio;
    delete w.frmAnteprimaLemma;
    delete w.frmPassword;
    // Replaces the record with a fresh one, so that neither the deleted windows' addresses nor the
    // list of them stays behind.
    w = TAppWindows();
}

namespace {
std::function<void()> &TerminateOverride()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void Terminate()
{
    // An empty std::function tests false, so without a handler the application's event loop is
    // told to quit.
    if (TerminateOverride())
        TerminateOverride()();
    else
        QCoreApplication::quit();
}

// Passing an empty function brings back the default quit.
void SetTerminateHandler(std::function<void()> handler)
{
    TerminateOverride() = std::move(handler);
}

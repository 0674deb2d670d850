/*
 * Checks the placeholders of a prompt, written {{name}} or {{name|default}}, from finding them in
 * the text to handing over the filled result. The stages follow one another: the parser finds
 * names and defaults, the list of variables to ask merges them with the values used earlier in the
 * run, and filling puts the given values in place. The last test joins them through the user's
 * answer, which also decides whether the values are remembered. Expected results are written as
 * short strings, so that a failed comparison shows readable text.
 */
#include "editor/PromptVariables.h"

#include <QtTest>

namespace {

// Placeholders as "name=default" (or "name" without a default) at start+length.
QStringList Described(const QList<TPlaceholder> &placeholders)
{
    QStringList described;
    for (const TPlaceholder &p : placeholders) {
        // Name and default go in through one arg() call, so a percent sign in the name is not
        // taken for the place of the default. The equals sign appears only with a default, which
        // keeps {{tono|}} ("tono=") distinct from {{tono}} ("tono").
        described << QStringLiteral("%1%2@%3+%4")
                         .arg(p.name, p.hasDefault ? QStringLiteral("=") + p.defaultValue : QString())
                         .arg(p.start)
                         .arg(p.length);
    }
    return described;
}

QStringList Described(const QList<TVariable> &variables)
{
    QStringList described;
    for (const TVariable &v : variables)
        described << v.name + QLatin1Char('=') + v.value;
    return described;
}

} // namespace

class TestPromptVariables : public QObject {
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void variablesToAsk_data();
    void variablesToAsk();
    void filling_data();
    void filling();
    void answers_data();
    void answers();
};

void TestPromptVariables::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("none") << "Scrivi una email." << QStringList();
    // Start and length cover the braces: "Scrivi a " takes 9 characters, and the 12 letters of the
    // name with 4 braces make 16.
    QTest::newRow("one") << "Scrivi a {{destinatario}}." << QStringList{"destinatario@9+16"};
    QTest::newRow("default") << "{{tono|cordiale e breve}}" << QStringList{"tono=cordiale e breve@0+25"};
    QTest::newRow("empty default") << "{{tono|}}" << QStringList{"tono=@0+9"};
    // Only the first bar separates name and default, and a single closing brace does not end the
    // placeholder, so the default is "x|y}z".
    QTest::newRow("default with a bar and a brace") << "{{a|x|y}z}}" << QStringList{"a=x|y}z@0+11"};
    QTest::newRow("repeated names") << "{{nome}} e {{nome|Anna}} e {{nome}}"
                                    << QStringList{"nome@0+8", "nome=Anna@11+13", "nome@27+8"};
    QTest::newRow("letters, digits, blanks, underscores")
        << "{{Citt\u00E0 di_nascita 2}}" << QStringList{"Citt\u00E0 di_nascita 2@0+22"};
    // The name is trimmed but the length still spans the blanks, 2+2+4+1+2 = 11, so that filling
    // replaces the whole placeholder.
    QTest::newRow("blanks around the name") << "{{  nome }}" << QStringList{"nome@0+11"};
    QTest::newRow("unclosed") << "Scrivi {{destinatario e poi" << QStringList();
    QTest::newRow("half closed") << "{{nome}" << QStringList();
    QTest::newRow("empty") << "{{}} e {{|valore}}" << QStringList();
    QTest::newRow("only blanks") << "{{   }}" << QStringList();
    QTest::newRow("other characters in the name") << "{{nome-cognome}} {{a.b}} {{x?}}" << QStringList();
    QTest::newRow("name across a line break") << "{{nome\r\n}}" << QStringList();
    QTest::newRow("default across a line break") << "{{nome|riga uno\r\nriga due}}" << QStringList();
    QTest::newRow("line break after a placeholder") << "{{a}}\r\n{{b}}" << QStringList{"a@0+5", "b@7+5"};
    // An opening pair inside an unfinished placeholder starts afresh. The outer "{{a" and the last
    // "}}" remain plain text, and only the 5 characters from position 3 count.
    QTest::newRow("nested: the inner one") << "{{a{{b}}}}" << QStringList{"b@3+5"};
    QTest::newRow("inside a default: the inner one") << "{{a|x{{b}}}}" << QStringList{"b@5+5"};
    // With three braces the innermost pair counts: the placeholder starts at 1, and one brace is
    // left over on each side.
    QTest::newRow("three braces") << "{{{nome}}}" << QStringList{"nome@1+8"};
    QTest::newRow("single braces") << "{nome} }}{{" << QStringList();
    QTest::newRow("unclosed, then a placeholder") << "{{a {{b}}" << QStringList{"b@4+5"};
}

void TestPromptVariables::parsing()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(Described(FindPlaceholders(text)), found);
    // The quick yes-or-no question must agree with the full search, also for texts with braces
    // that form no placeholder.
    QCOMPARE(HoldsPlaceholders(text), !found.isEmpty());
}

void TestPromptVariables::variablesToAsk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("remembered"); // name=value used earlier in the run
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("each name once, in order")
        << "{{b}} {{a}} {{b}} {{c|3}}" << QStringList() << QStringList{"b=", "a=", "c=3"};
    // The default may come from a later occurrence than the one that sets the order: the first
    // {{a}} has none, so "primo" is taken, and "secondo" is ignored.
    QTest::newRow("the first default wins")
        << "{{a}} {{a|primo}} {{a|secondo}}" << QStringList() << QStringList{"a=primo"};
    QTest::newRow("the last value used beats the default")
        << "{{a|predefinito}} {{b|due}}" << QStringList{"a=usato"} << QStringList{"a=usato", "b=due"};
    // Having been used decides, not being non-empty: a value the user left blank earlier is
    // proposed blank again instead of the default.
    QTest::newRow("an empty value used is a value") << "{{a|predefinito}}" << QStringList{"a="} << QStringList{"a="};
    QTest::newRow("blanks around the name make the same name")
        << "{{ nome }} {{nome|x}}" << QStringList() << QStringList{"nome=x"};
    QTest::newRow("names differ in case") << "{{Nome}} {{nome}}" << QStringList() << QStringList{"Nome=", "nome="};
}

void TestPromptVariables::variablesToAsk()
{
    QFETCH(QString, text);
    QFETCH(QStringList, remembered);
    QFETCH(QStringList, asked);
    TVariableMemory memory;
    QHash<QString, QString> values;
    // Everything after the first equals sign is the value, so "a=" enters an empty value under
    // "a", which differs from having no entry at all.
    for (const QString &entry : remembered)
        values.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    memory.Remember(values);
    QCOMPARE(Described(VariablesToAsk(text, memory)), asked);
}

void TestPromptVariables::filling_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("filled");
    QTest::newRow("every occurrence") << "Caro {{nome}},\r\n{{nome|Anna}} ti scrive." << QStringList{"nome=Marco"}
                                      << "Caro Marco,\r\nMarco ti scrive.";
    // Filling goes over the original text once. The value of a brings in "{{b}}", which stays as
    // it is, while the {{b}} written in the text becomes 2.
    QTest::newRow("a value with braces is not read again")
        << "{{a}} {{b}}" << QStringList{"a={{b}}", "b=2"} << "{{b}} 2";
    QTest::newRow("an empty value") << "x{{a|d}}y" << QStringList{"a="} << "xy";
    QTest::newRow("plain text stays") << "{{}} {{a {{b}} {c}" << QStringList{"b=B"} << "{{}} {{a B {c}";
    // Filling never falls back on the default: without a value for b the whole {{b|d}} stays, not
    // "d". Defaults only reach the text when the caller passes them among the values.
    QTest::newRow("a name without a value stays as written") << "{{a}} {{b|d}}" << QStringList{"a=1"} << "1 {{b|d}}";
    QTest::newRow("no placeholders") << "Testo\r\n" << QStringList() << "Testo\r\n";
}

void TestPromptVariables::filling()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, filled);
    QHash<QString, QString> given;
    for (const QString &entry : values)
        given.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QCOMPARE(FillPlaceholders(text, given), filled);
}

// The same answer, with nome=Marco typed in, is tried with each choice. Only Fill uses the value
// and remembers it; AsStored hands over the text with its braces and leaves the memory alone.
void TestPromptVariables::answers_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QString>("remembered");
    QTest::newRow("fill") << int(TVariablesAnswer::Fill) << "Ciao Marco" << true << "Marco";
    QTest::newRow("as stored") << int(TVariablesAnswer::AsStored) << "Ciao {{nome|Anna}}" << true << "";
    // Cancel gives no text at all, which is not the same as an empty text; the handed column is
    // not compared in this row.
    QTest::newRow("cancel") << int(TVariablesAnswer::Cancel) << "" << false << "";
}

void TestPromptVariables::answers()
{
    QFETCH(int, choice);
    QFETCH(QString, handed);
    QFETCH(bool, handedOver);
    QFETCH(QString, remembered);
    TVariableMemory memory;
    TVariablesAnswer answer;
    answer.choice = TVariablesAnswer::Choice(choice);
    answer.values.insert(QStringLiteral("nome"), QStringLiteral("Marco"));
    const std::optional<QString> text = TextForAnswer(QStringLiteral("Ciao {{nome|Anna}}"), answer, memory);
    QCOMPARE(text.has_value(), handedOver);
    if (text)
        QCOMPARE(*text, handed);
    // A name that was never remembered reads as an empty string, which is what the rows without
    // Fill expect.
    QCOMPARE(memory.Value(QStringLiteral("nome")), remembered);
}

QTEST_GUILESS_MAIN(TestPromptVariables)
#include "tst_promptvariables.moc"

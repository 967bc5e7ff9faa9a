// The installed headers against the library: every member function declared
// in a public header (and not defined inline there) must be defined, and
// exported, by libpagewright. A declared member without a definition links in
// no host that calls it, so it fails here instead.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Declared members whose definition is still to come. Empty now that every
// declared member is defined; a member put here that gets its definition
// fails the test until it is taken off.
const QStringList KnownUndefined = {
};

QString withoutComments(QString text)
{
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("//[^\\n]*"));
    return text.remove(block).remove(line);
}

// The name a declaration statement declares as a function, or "" for data,
// types and macros.
QString functionName(QString statement)
{
    static const QRegularExpression access(QStringLiteral("\\b(public|private|protected|Q_SIGNALS|Q_SLOTS)\\s*:"));
    statement = statement.remove(access).trimmed();
    // An interface's pure virtual members have nothing to link.
    static const QRegularExpression pureVirtual(QStringLiteral("\\)[^()]*=\\s*0\\s*$"));
    const qsizetype paren = statement.indexOf(u'(');
    if (paren < 0 || statement.startsWith(u"Q_") || statement.startsWith(u"friend") || statement.startsWith(u"using")
        || statement.left(paren).contains(u'=') || statement.contains(QLatin1String("= default"))
        || statement.contains(QLatin1String("= delete")) || pureVirtual.match(statement).hasMatch())
        return {};
    static const QRegularExpression name(QStringLiteral("(~?[A-Za-z_][A-Za-z_0-9]*|operator\\S+)\\s*$"));
    const QRegularExpressionMatch m = name.match(statement.left(paren));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Function names declared by the exported classes (Class::name) and the
// exported free functions (name) of one header; inline definitions left out.
QStringList declaredIn(const QString &header)
{
    QStringList names;
    static const QRegularExpression exported(
        QStringLiteral("\\b(?:class|struct)\\s+PAGEWRIGHT_EXPORT\\s+([A-Za-z_0-9]+)[^;{]*\\{"));
    static const QRegularExpression freeFunction(
        QStringLiteral("^PAGEWRIGHT_EXPORT\\s+[^;{]*?([A-Za-z_][A-Za-z_0-9]*)\\s*\\("),
        QRegularExpression::MultilineOption);
    for (auto it = freeFunction.globalMatch(header); it.hasNext();)
        names << it.next().captured(1);
    for (auto it = exported.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString cls = m.captured(1);
        QString statement;
        int depth = 0;
        for (qsizetype i = m.capturedEnd(); i < header.size(); ++i) {
            const QChar c = header[i];
            if (c == u'{') {
                if (depth++ == 0)
                    statement.clear(); // an inline body or a nested type: nothing to link
            } else if (c == u'}') {
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && c == u';') {
                const QString n = functionName(statement);
                if (!n.isEmpty())
                    names << cls + QStringLiteral("::") + n;
                statement.clear();
            } else if (depth == 0) {
                statement += c;
            }
        }
    }
    return names;
}

// Names of the functions the library defines and exports, without their
// parameters: "Pagewright::CellOut", "pw::shortCode", "pwMessage".
QSet<QString> definedByLibrary()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-DC"), QStringLiteral("--defined-only"),
                                    QStringLiteral(PW_LIBRARY_FILE)});
    if (!nm.waitForFinished(60000) || nm.exitCode() != 0)
        return {};
    QSet<QString> names;
    const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        // "000000000004a1b0 T Pagewright::CellOut(QString const&, float, ...)"
        const QString symbol = line.section(u' ', 2);
        const qsizetype paren = symbol.indexOf(u'(');
        if (paren > 0)
            names.insert(symbol.left(paren));
    }
    return names;
}

bool isDefined(const QString &declared, const QSet<QString> &defined)
{
    if (declared.contains(u':'))
        return defined.contains(declared);
    // A free function may sit in a namespace (pw::shortCode).
    for (const QString &name : defined)
        if (name == declared || name.endsWith(QStringLiteral("::") + declared))
            return true;
    return false;
}

} // namespace

class TstApiSymbols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaredMembersAreDefined()
    {
        const QSet<QString> defined = definedByLibrary();
        QVERIFY2(!defined.isEmpty(), "nm read no symbols from " PW_LIBRARY_FILE);
        const QDir dir(QStringLiteral(PW_PUBLIC_HEADERS));
        QStringList declared;
        for (const QString &file : dir.entryList({QStringLiteral("*.h")}, QDir::Files)) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            declared << declaredIn(withoutComments(QString::fromUtf8(f.readAll())));
        }
        QVERIFY(declared.contains(QStringLiteral("Pagewright::CellOut"))); // the reading itself works
        QVERIFY(declared.contains(QStringLiteral("pwMessage")));

        QStringList missing;
        QStringList listedButDefined;
        for (const QString &name : std::as_const(declared)) {
            const bool known = KnownUndefined.contains(name);
            if (!isDefined(name, defined) && !known)
                missing << name;
            if (isDefined(name, defined) && known)
                listedButDefined << name;
        }
        for (const QString &name : KnownUndefined)
            QVERIFY2(declared.contains(name), qPrintable(name + QStringLiteral(" is listed but no longer declared")));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("declared, not defined: ") + missing.join(u' ')));
        QVERIFY2(listedButDefined.isEmpty(),
                 qPrintable(QStringLiteral("defined now, take off the list: ") + listedButDefined.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(TstApiSymbols)
#include "tst_api_symbols.moc"

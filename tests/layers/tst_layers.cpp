// Every folder of the program is one layer: a file may include headers of its
// own folder and of the layers below it, never of a layer above. The order
// here is the one ARCHITECTURE.md draws.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Each layer with the layers it may include (besides itself).
const QMap<QString, QStringList> &allowedBelow()
{
    static const QMap<QString, QStringList> layers = [] {
        const QStringList order{"base", "db", "grid", "arrange", "regmark", "documents", "windows", "shell"};
        QMap<QString, QStringList> m;
        for (int i = 0; i < order.size(); ++i)
            m.insert(order[i], order.mid(0, i));
        // The command line sits on the documents, beside the windows.
        m.insert("cli", order.mid(0, order.indexOf("documents") + 1));
        return m;
    }();
    return layers;
}

struct Include
{
    QString file;
    int line;
    QString target;
};

QList<Include> includesUnder(const QString &root)
{
    QList<Include> found;
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const auto m = re.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch())
                found.append({path, line, m.captured(1)});
        }
    }
    return found;
}

} // namespace

class tst_Layers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void examIncludesOnlyLowerLayers();
    void everyExamFolderIsALayer();
    void printLibraryLayers();
};

void tst_Layers::examIncludesOnlyLowerLayers()
{
    const QString exam = QStringLiteral(KVO_SOURCE_DIR "/exam");
    QStringList wrong;
    const auto includes = includesUnder(exam);
    QVERIFY(includes.size() > 100);
    for (const Include &inc : includes) {
        const QFileInfo file(inc.file);
        const QString layer = QDir(exam).relativeFilePath(file.absolutePath()).section('/', 0, 0);
        const QString where = QStringLiteral("%1:%2 includes \"%3\"")
                                  .arg(QDir(exam).relativeFilePath(inc.file)).arg(inc.line).arg(inc.target);
        if (inc.target.startsWith(QLatin1String("../"))) {
            wrong << where + QStringLiteral(" (name the layer, not a relative path)");
            continue;
        }
        const QString target = inc.target.contains('/') ? inc.target.section('/', 0, 0) : QString();
        if (target.isEmpty()) {
            // A bare name is a header of the same folder or of the print library.
            if (!QFileInfo::exists(file.absolutePath() + '/' + inc.target)
                && QFileInfo::exists(exam + '/' + layer + "/../" + inc.target))
                wrong << where;
            continue;
        }
        if (!allowedBelow().contains(target) || target == layer)
            continue;
        if (!allowedBelow().value(layer).contains(target))
            wrong << where + QStringLiteral(" (%1 is not below %2)").arg(target, layer);
    }
    if (!wrong.isEmpty())
        QFAIL(qPrintable(wrong.join('\n')));
}

void tst_Layers::everyExamFolderIsALayer()
{
    const QDir exam(QStringLiteral(KVO_SOURCE_DIR "/exam"));
    const QStringList folders = exam.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &f : folders)
        QVERIFY2(allowedBelow().contains(f), qPrintable(f + QStringLiteral(" is in no layer")));
    QCOMPARE(folders.size(), allowedBelow().size());
}

// The library's folders from the bottom: include (the public API), layout
// (fonts, measuring, line breaking), engine (the control). The program sees
// the public headers only.
void tst_Layers::printLibraryLayers()
{
    const QString lib = QStringLiteral(KVO_SOURCE_DIR "/printctl");
    const QMap<QString, QStringList> below{{"include", {}}, {"layout", {"include"}}, {"engine", {"include", "layout"}}};
    QStringList wrong;
    for (auto it = below.cbegin(); it != below.cend(); ++it) {
        for (const Include &inc : includesUnder(lib + '/' + it.key())) {
            const QString name = QFileInfo(inc.target).fileName();
            QString home;
            for (const QString &folder : below.keys())
                if (QFileInfo::exists(lib + '/' + folder + '/' + name))
                    home = folder;
            if (!home.isEmpty() && home != it.key() && !it.value().contains(home))
                wrong << QStringLiteral("%1:%2 includes \"%3\" (%4 is not below %5)")
                             .arg(QDir(lib).relativeFilePath(inc.file)).arg(inc.line).arg(inc.target, home, it.key());
        }
    }
    for (const Include &inc : includesUnder(QStringLiteral(KVO_SOURCE_DIR "/exam"))) {
        const QString name = QFileInfo(inc.target).fileName();
        if (name.endsWith(QLatin1String("_p.h")) && !QFileInfo::exists(QFileInfo(inc.file).absolutePath() + '/' + name)
            && !QFileInfo::exists(QStringLiteral(KVO_SOURCE_DIR "/exam/") + inc.target))
            wrong << QStringLiteral("%1:%2 includes the library's private \"%3\"").arg(inc.file).arg(inc.line).arg(inc.target);
    }
    if (!wrong.isEmpty())
        QFAIL(qPrintable(wrong.join('\n')));
}

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_layers.moc"

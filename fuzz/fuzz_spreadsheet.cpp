// libFuzzer targets of the spreadsheet readers, one per format: any bytes
// must read as rows or end in a refusal with a message, never a crash, a read
// past a buffer, a hang or an allocation the file cannot justify.
//
// fuzz_xls and fuzz_csv take the file as it is. fuzz_xlsx takes the sheet's
// XML, optionally followed by "\n--sst--\n" and the shared strings' XML, and
// packs them into a workbook (stored, not compressed): mutated deflate data
// would rarely reach the reader.

#include "SpreadsheetReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#if defined(FUZZ_FORMAT_xlsx)
#include <minizip/zip.h>
#endif

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {

#if defined(FUZZ_FORMAT_xlsx)
const char *const kSuffix = ".xlsx";

bool writeFile(const QString &path, const QByteArray &input)
{
    const qsizetype split = input.indexOf("\n--sst--\n");
    const QByteArray sheet = split < 0 ? input : input.left(split);
    const QByteArray strings = split < 0 ? QByteArray() : input.mid(split + 9);
    const QList<std::pair<const char *, QByteArray>> parts{
        {"_rels/.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml", "<workbook><sheets><sheet name=\"sheet1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
         "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", strings},
    };
    zipFile z = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    for (const auto &[name, data] : parts) {
        zipOpenNewFileInZip(z, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    return zipClose(z, nullptr) == ZIP_OK;
}
#else
#if defined(FUZZ_FORMAT_xls)
const char *const kSuffix = ".xls";
#else
const char *const kSuffix = ".csv";
#endif

bool writeFile(const QString &path, const QByteArray &input)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(input) == input.size();
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("%1/examora-fuzz-%2%3")
                                    .arg(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                                  : QDir::tempPath())
                                    .arg(getpid())
                                    .arg(QLatin1String(kSuffix));
    if (!writeFile(path, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    SpreadsheetReader r(path);
    if (r.open()) {
        SpreadsheetRow row;
        while (r.readRow(row)) {
            for (const SpreadsheetCell &c : row)
                (void)c.value();
        }
        (void)r.warnings();
    }
    // A refusal says what is wrong, naming the file.
    if (r.error() != SpreadsheetError::None && !r.errorString().startsWith(QStringLiteral("文件“")))
        __builtin_trap();
    return 0;
}

// libFuzzer target of the filter parser: any text the operator types into the
// filter box must parse into a filter or throw DbError with a message, and a
// parsed filter must evaluate on any row without a crash.

#include "DbError.h"
#include "RowFilter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FieldList fields{{QStringLiteral("姓名"), FieldType::Text, {}, {}},
                                  {QStringLiteral("成绩"), FieldType::Real, {}, {}},
                                  {QStringLiteral("序号"), FieldType::Integer, {}, {}},
                                  {QStringLiteral("考试日期"), FieldType::DateTime, {}, {}},
                                  {QStringLiteral("ID"), FieldType::Identifier, {}, {}}};
    static const QVariantList row{QStringLiteral("张三"), 59.5, 7, QStringLiteral("2024-05-03"), QVariant()};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const RowFilter f = RowFilter::parse(text, fields);
        (void)f.matches([](int i) { return row.value(i); });
        (void)f.matches([](int) { return QVariant(); });
    } catch (const DbError &e) {
        if (e.message().isEmpty())
            __builtin_trap();
    }
    return 0;
}

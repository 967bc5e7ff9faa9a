/*
 * Builds count deterministic strings of length characters each, picking pool characters with
 * stride 7 per string and 13 per character, wrapping modulo the pool size.
 */
#pragma once

#include <QString>
#include <QStringList>

// Texts of an admission-ticket page's worth: short Chinese phrases.
inline QStringList benchPhrases(int count, int length)
{
    static const QString pool = QStringLiteral(
        "会计基础财经法规与职业道德考试准考证姓名性别身份证号码考场座位号日期时间地点注意事项请携带有效证件"
        "提前三十分钟进入考场不得携带通讯工具违者按作弊处理全国从业资格无纸化省市县区街道学校中心");
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QString s;
        for (int k = 0; k < length; ++k)
            s += pool[(i * 7 + k * 13) % pool.size()];
        out << s;
    }
    return out;
}

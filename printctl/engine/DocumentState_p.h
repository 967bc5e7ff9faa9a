#pragma once

#include "PwTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// The document: its recorded pages, pictures and where recording stands.
struct PwDocumentState
{
    std::array<QString, PwPageSlots> pages; // 0 is the parameter page
    int32_t pageCount = 0;
    int16_t currentPage = 0;
    bool recording = false;
    bool reportMode = false;
    QList<QByteArray> pictures{QByteArray()}; // index 0 stays empty
    int32_t pictureCount = 0;
    QString reportFileName;
};

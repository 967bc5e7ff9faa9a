#include "Pagewright_p.h"

PagewrightPrivate::PagewrightPrivate(Pagewright *q)
    : q(q)
{
}

Pagewright::Pagewright(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PagewrightPrivate>(this))
{
}

Pagewright::~Pagewright() = default;

#include "PreviewSettings.h"

#include "Pagewright.h"

void applyPreviewSettings(Pagewright &myp)
{
    // A sheet size of its own would make the paper user-defined: the A4 code
    // comes last and gives the sheet its exact size in twips.
    myp.setScaleWidth(11902);
    myp.setScaleHeight(16830);
    myp.setOrientation(PwOrientation::Portrait);
    myp.setPaperSize(PwPaper::A4);
    myp.setLeftMargin(567);
    myp.setRightMargin(567);
    myp.setTopMargin(850);
    myp.setBottomMargin(850);
    myp.setleftcellmargin(50);
    myp.setRightcellmargin(50);
    myp.setTopCellMargin(50);
    myp.setBottomCellMargin(50);
    myp.setFontName(QStringLiteral("宋体"));
    myp.setFontSize(12);
    myp.setFontSizeMin(7);
    myp.setForeColor(0);
    myp.setDrawStyle(0);
    myp.setDrawMode(13);
    myp.setDrawWidth(1);
    myp.setCurrentX(0);
    myp.setCurrentY(0);
    myp.setToolBarvisible(true);
}

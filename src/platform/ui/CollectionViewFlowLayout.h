#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// A vertical flow: items left to right in lines, lines top to bottom, a header and a footer per section.
struct CollectionViewFlowLayout {
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;
};

} // namespace ui

#pragma once

#include "GalleryStage.h"

// The gallery pages of the kit's media screens: the album picker with three picks, the camera picker showing
// a picture, the photo browser on its second photo, the movie player and the location screen.
class GalleryMediaPages {
public:
    static void photoPicker(GalleryStage& s);
    static void cameraPicker(GalleryStage& s);
    static void photoBrowser(GalleryStage& s);
    static void moviePlayer(GalleryStage& s);
    static void location(GalleryStage& s);
};

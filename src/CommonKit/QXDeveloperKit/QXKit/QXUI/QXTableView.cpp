/*
 * Shows an empty-state picture after each reload when no section has a row. The base reload runs
 * first and the sections are counted after it. showEmptyState picks the picture from the kit's
 * network status. It loads a default picture by name when none was set. It makes the image view
 * once, then resizes it to the picture and recentres it each time.
 */
#include "QXUI/QXTableView.h"

#include "QXStatus/QXNetWorkStatus.h"

void QXTableView::setupWithNodataImage(const std::string& nodataImage, const std::string& andNoNetworkImage) {
    imgNoData = gfx::Image::named(nodataImage);
    imgNoNetwork = gfx::Image::named(andNoNetworkImage);
}

void QXTableView::reloadData() {
    ui::TableView::reloadData();
    for (int section = 0; section < numberOfSections(); ++section) {
        if (numberOfRowsInSection(section) > 0) {
            // The first non-empty section ends the scan, so large tables stop early.
            if (imvBgDefault) imvBgDefault->setHidden(true);
            return;
        }
    }
    showEmptyState();
}

void QXTableView::showEmptyState() {
    std::shared_ptr<gfx::Image> picture;
    // A status of 0 selects the no-network picture; any other value selects the no-data one.
    if (QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus == 0) {
        if (!imgNoNetwork) imgNoNetwork = gfx::Image::named("emptyNoNetwork");
        picture = imgNoNetwork;
    } else {
        if (!imgNoData) imgNoData = gfx::Image::named("emptyNoCustomer");
        picture = imgNoData;
    }
    if (!imvBgDefault) {
        imvBgDefault = std::make_shared<ui::ImageView>(picture);
        addSubview(imvBgDefault);
    }
    imvBgDefault->setImage(picture);
    // With no picture the view gets a 0 by 0 frame and shows nothing.
    gfx::Size size = picture ? picture->size() : gfx::Size{0, 0};
    gfx::Rect b = bounds();
    imvBgDefault->setFrame({0, 0, size.width, size.height});
    // The centre uses the current bounds, so the picture follows the table's size at each reload.
    imvBgDefault->setCenter({b.x() + b.width() / 2, b.y() + b.height() / 2 - 80});
    imvBgDefault->setHidden(false);
}

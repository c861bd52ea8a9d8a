#pragma once
// A table that shows a centred picture while it has no rows: one for an unreachable network, one
// for a table that simply has no data, chosen from the kit's network status at each reload.
#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

class QXTableView : public ui::TableView {
public:
    using ui::TableView::TableView;

    // The picture while the network is reachable (default: "emptyNoCustomer").
    std::shared_ptr<gfx::Image> imgNoData;
    // The picture while it is not (default: "emptyNoNetwork").
    std::shared_ptr<gfx::Image> imgNoNetwork;
    // The picture's view, made on first need and then kept.
    std::shared_ptr<ui::ImageView> imvBgDefault;

    // The two pictures by image name.
    void setupWithNodataImage(const std::string& nodataImage, const std::string& andNoNetworkImage);

    // The table's reload, then the empty-state picture: hidden while some section has a row, else
    // shown 80 points above the middle of the table, centred across it.
    void reloadData() override;

private:
    void showEmptyState();
};

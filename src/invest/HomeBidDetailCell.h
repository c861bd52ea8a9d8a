#pragma once
// A product row of the home page: the name and company on top, then the rate, the term and the
// amount in units of ten thousand with their captions, and a progress ring on the right. Rows are
// 128 high; the white card takes 120 of them, so rows stand 8 apart.
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class WCRedCicle;

class HomeBidDetailCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"borrowStatus", "borrowSum",         "borrowTimeLimit",
                                                   "borrowTitle",  "companyName",       "isday",
                                                   "rate",         "tenderProgressRate"};
    static constexpr const char* kReuseIdentifier = "HomeBidDetailCell";

    HomeBidDetailCell();

    // A free cell of the table, or a new one; no selection look.
    static std::shared_ptr<HomeBidDetailCell> getHomeBidListCellWithTable(ui::TableView& table);

    std::shared_ptr<ui::Label> lblBidTitle;
    std::shared_ptr<ui::Label> lblBidSubTitle;
    std::shared_ptr<ui::Label> lblRateValues;
    std::shared_ptr<ui::Label> lblRateTitle;
    std::shared_ptr<ui::Label> lblTermValue;
    std::shared_ptr<ui::Label> lblTermTitle;
    std::shared_ptr<ui::Label> lblScaleValue;
    std::shared_ptr<ui::Label> lblScaleTitle;
    std::shared_ptr<WCRedCicle> vCircle;

    // Fills the row from a home-page product record (term unit under "isday").
    void setConfigHomeBidListCellWith(const base::Value& record, const ui::IndexPath& withIndexPath);

    // The rate as the home rows show it: one decimal from 10 up ("12.0%"), two below ("9.50%").
    static std::string rateText(const base::Value& record);
    // The rate label's "%" in grey 12 points, the number keeping the label's own style.
    static void changeLblColor(ui::Label& label);
    // "个月" for "isday" "2", else "天".
    static std::string termUnit(const base::Value& record);
    // The ring over the sold share; the centre shows the progress as sent with "%", or the
    // status word once the product is sold out (exactly 100).
    static void showProgress(WCRedCicle& ring, const base::Value& record);

private:
    void createView();
};

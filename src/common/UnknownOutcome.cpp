#include "UnknownOutcome.h"

namespace UnknownOutcome {

std::string text(Road road) {
    switch (road) {
    case Road::Purchase:
        return "网络异常，投资结果暂未确认，请稍后到“交易记录”查看";
    case Road::TransferPurchase:
        return "网络异常，购买结果暂未确认，请稍后到“交易记录”查看";
    case Road::Recharge:
        return "网络异常，充值结果暂未确认，请稍后到“交易记录”查看";
    case Road::Withdrawal:
        return "网络异常，提现结果暂未确认，请稍后到“交易记录”查看";
    case Road::CardBinding:
        return "网络异常，绑卡结果暂未确认，请稍后到“银行卡”查看";
    case Road::RealName:
        return "网络异常，实名认证结果暂未确认，请稍后到“个人信息”查看";
    case Road::ExperienceMoney:
        return "网络异常，体验金使用结果暂未确认，请稍后到“我的红包”查看";
    case Road::LoginPassword:
        return "网络异常，登录密码修改结果暂未确认，请稍后用新密码登录试试";
    case Road::PayPassword:
        return "网络异常，支付密码设置结果暂未确认，请稍后到“安全设置”查看";
    case Road::UserName:
        return "网络异常，用户名设置结果暂未确认，请稍后到“个人信息”查看";
    case Road::EmailBinding:
        return "网络异常，邮箱绑定结果暂未确认，请稍后到“个人信息”查看";
    case Road::Address:
        return "网络异常，收货地址保存结果暂未确认，请稍后到“地址”查看";
    case Road::Registration:
        return "网络异常，注册结果暂未确认，请稍后用该手机号登录试试";
    case Road::PasswordReset:
        return "网络异常，密码重置结果暂未确认，请稍后用新密码登录试试";
    }
    return "网络异常，操作结果暂未确认，请稍后查看";
}

namespace {
// Main thread only.
uint64_t outcomesNotKnown = 0;
} // namespace

uint64_t count() {
    return outcomesNotKnown;
}

void happened() {
    ++outcomesNotKnown;
}

} // namespace UnknownOutcome

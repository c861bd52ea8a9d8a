#pragma once
// The stand-in's whole state, in memory: users with their accounts, cards, investments, vouchers,
// messages, addresses and invitations; loan products and debt-transfer items; the site's settings.
// Seeded from the demo data files; every write goes here, so later reads see it.
//
// Records keep the platform's own field names. Amounts are held in cents under "...Cents" keys and
// written out as text by Answers; relative times in the data files ("@now-3d FORMAT") are
// fixed when the data is loaded.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Money.h"
#include "base/Value.h"

namespace service {

using base::Value;

class Store {
public:
    // Reads users.json, products.json, transfers.json and site.json from `dir`.
    bool load(const std::string& dir, std::time_t now, std::string& error);

    // The clock every time-dependent rule reads (bidding deadlines, transfer offers, records).
    std::time_t now() const;

    Value* user(const std::string& phone);
    Value* userByInvitationCode(const std::string& code);
    // The inviter an invitation code names: a user's shared code ("signUserId"), or the registered
    // mobile number of a user; nullptr when neither.
    Value* inviter(const std::string& code);
    // A user by the user name they chose.
    Value* userByAccount(const std::string& name);
    std::vector<Value*> users();
    bool userAccountTaken(const std::string& name) const;
    // A loan product, or the demand product (the site's "demandProduct") by its identifier.
    Value* product(const std::string& borrowEid);
    Value* transfer(const std::string& borrowTransId);
    Value* investment(Value& user, const std::string& tenderId);
    Value& newUser(const std::string& phone);

    std::vector<Value>& products() { return products_; }
    const std::vector<Value>& products() const { return products_; }
    std::vector<Value>& transfers() { return transfers_; }
    const Value& site() const { return site_; }

    // A new identifier: prefix followed by a running number.
    std::string newId(const std::string& prefix);

    // Product and transfer state (the shapes of answers are in Answers.h).
    bool biddingOpen(const Value& product) const;
    bool transferOpen(const Value& transfer) const;

    // Money movements: changes the available balance and writes an account-log entry.
    void moveMoney(Value& user, const std::string& tradeCode, Cents delta);

    static Cents cents(const Value& record, const char* key);
    // A yuan figure of the data files (a number or decimal text) in cents, to the nearest cent.
    static Cents yuan(const Value& record, const char* key);
    static std::string maskPhone(const std::string& phone);

private:
    bool loadFile(const std::string& dir, const std::string& name, Value& out, std::string& error);
    void prepareProduct(Value& product, size_t index);
    void prepareTransfer(Value& transfer);
    void prepareUser(Value& user);

    std::time_t loadedAt_ = 0;
    Value site_ = Value::object();
    std::vector<Value> products_;
    // The demand product as a product record (sold out, closed); null when the site has none. It
    // is in no product list: only its detail and records are asked for.
    Value demand_;
    std::vector<Value> transfers_;
    std::map<std::string, Value> users_;
    long nextId_ = 1000;
};

} // namespace service

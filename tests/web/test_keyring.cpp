// The credential store against a real Secret Service (gnome-keyring in a
// D-Bus session of its own, started by s_keyringom.sh).
#include <gtest/gtest.h>

#include "brivo/core/kredencijali.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

class Keyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty()) << "run through tests/web/s_keyringom.sh";
    }
};

TEST_F(Keyring, StoreReadReplaceAndDelete)
{
    const auto par = kljuc_kredencijala(u"sftp"_s, u"ana"_s);
    ASSERT_TRUE(par);
    EXPECT_EQ(dohvati_kredencijal(par->first, par->second), std::nullopt);
    EXPECT_NO_THROW(obrisi_kredencijal(par->first, par->second));

    const QString tajna = u"Lozinka čćžšđ € ⇒ 1"_s;
    spremi_kredencijal(par->first, par->second, tajna);
    EXPECT_EQ(dohvati_kredencijal(par->first, par->second), tajna);
    spremi_kredencijal(par->first, par->second, u"druga"_s);
    EXPECT_EQ(dohvati_kredencijal(par->first, par->second), u"druga"_s);
    // Another service or user is another entry.
    EXPECT_EQ(dohvati_kredencijal(u"Brivo-FTPS"_s, u"ana"_s), std::nullopt);
    EXPECT_EQ(dohvati_kredencijal(par->first, u"ana "_s), std::nullopt);

    obrisi_kredencijal(par->first, par->second);
    EXPECT_EQ(dohvati_kredencijal(par->first, par->second), std::nullopt);
    EXPECT_NO_THROW(obrisi_kredencijal(par->first, par->second));
}

TEST_F(Keyring, EmptyUserAndTheUserTokenAreOneEntry)
{
    spremi_kredencijal(u"Brivo-WebDAV"_s, u""_s, u"prazan-korisnik"_s);
    EXPECT_EQ(dohvati_kredencijal(u"Brivo-WebDAV"_s, u"token"_s), u"prazan-korisnik"_s);
    const auto bearer = kljuc_kredencijala(u"http"_s, u"ana"_s, true);
    const auto basic = kljuc_kredencijala(u"http"_s, u"ana"_s, false);
    spremi_kredencijal(bearer->first, bearer->second, u"token-1"_s);
    spremi_kredencijal(basic->first, basic->second, u"lozinka-1"_s);
    EXPECT_EQ(dohvati_kredencijal(bearer->first, bearer->second), u"token-1"_s);
    EXPECT_EQ(dohvati_kredencijal(basic->first, basic->second), u"lozinka-1"_s);
    // An empty secret is stored like any other.
    spremi_kredencijal(basic->first, basic->second, u""_s);
    EXPECT_EQ(dohvati_kredencijal(basic->first, basic->second), u""_s);
}

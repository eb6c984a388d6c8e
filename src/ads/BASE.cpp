#include "ads/BASE.h"

#include "engine/Fields.h"

int BASE::bkend = 2;
MOFU_FIELD(BASE, bkend);
int BASE::adnet = 2;
MOFU_FIELD(BASE, adnet);
int BASE::adalt = 2;
MOFU_FIELD(BASE, adalt);
bool BASE::adnet_id = false;
MOFU_FIELD(BASE, adnet_id);
bool BASE::adalt_id = false;
MOFU_FIELD(BASE, adalt_id);

std::string BASE::upddata = "mofuVersionRec01";
MOFU_FIELD(BASE, upddata);

// Our own placeholder ids in the networks' forms; the release build puts the real ones here.
std::string BASE::banner_adnet_id = "mofu-adnet-0000000000000000/0000000001";
MOFU_FIELD(BASE, banner_adnet_id);
std::string BASE::inter_adnet_id = "mofu-adnet-0000000000000000/0000000002";
MOFU_FIELD(BASE, inter_adnet_id);
std::string BASE::reword_adnet_id = "mofu-adnet-0000000000000000/0000000003";
MOFU_FIELD(BASE, reword_adnet_id);
std::string BASE::inter_adalt_key = "0000000000000000000000000000000000000001";
MOFU_FIELD(BASE, inter_adalt_key);
std::string BASE::reword_adalt_key = "0000000000000000000000000000000000000002";
MOFU_FIELD(BASE, reword_adalt_key);
std::string BASE::inter_adalt_id = "000001";
MOFU_FIELD(BASE, inter_adalt_id);
std::string BASE::reword_adalt_id = "000002";
MOFU_FIELD(BASE, reword_adalt_id);

int BASE::inter = 0;
MOFU_FIELD(BASE, inter);
int BASE::banner = 0;
MOFU_FIELD(BASE, banner);
int BASE::banner_adnet = 0;
MOFU_FIELD(BASE, banner_adnet);
int BASE::banner_adnet_sta = 0;
MOFU_FIELD(BASE, banner_adnet_sta);
int BASE::reword = 0;
MOFU_FIELD(BASE, reword);
bool BASE::inter_show = false;
MOFU_FIELD(BASE, inter_show);
bool BASE::reword_show = false;
MOFU_FIELD(BASE, reword_show);
bool BASE::banner_show = false;
MOFU_FIELD(BASE, banner_show);
bool BASE::inter_s = false;
MOFU_FIELD(BASE, inter_s);
bool BASE::banner_s = false;
MOFU_FIELD(BASE, banner_s);
bool BASE::reword_s = false;
MOFU_FIELD(BASE, reword_s);

std::optional<std::string> BASE::inter_adnet_t;
MOFU_FIELD(BASE, inter_adnet_t);
std::optional<std::string> BASE::banner_t;
MOFU_FIELD(BASE, banner_t);
std::optional<std::string> BASE::reword_adnet_t;
MOFU_FIELD(BASE, reword_adnet_t);

bool BASE::load = true;
MOFU_FIELD(BASE, load);

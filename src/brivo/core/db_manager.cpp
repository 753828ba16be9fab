#include "brivo/core/db_manager.h"

#include <filesystem>

#include "brivo/core/podatkovna_mapa.h"

namespace brivo::core {

QString get_db_path()
{
    const std::filesystem::path mapa = podatkovna_mapa();
    std::filesystem::create_directories(mapa);
    if (!std::filesystem::is_directory(mapa))
        throw std::filesystem::filesystem_error("not a folder", mapa,
                                                std::make_error_code(std::errc::not_a_directory));
    return QString::fromStdString((mapa / DB_FILENAME).string());
}

}  // namespace brivo::core

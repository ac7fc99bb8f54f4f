#include "instruments/PianoBankLoader.h"

#include <system_error>

PianoBankLoader::~PianoBankLoader()
{
    if (thread.joinable())
        thread.join();
}

void PianoBankLoader::request()
{
    if (bank.getIfBuilt() != nullptr)
        return;

    std::call_once (started, [this]
    {
        try
        {
            thread = std::thread ([this] { bank.get(); });
        }
        catch (const std::system_error&)
        {
            bank.get(); // no thread to be had: build it here, as before
        }
    });
}

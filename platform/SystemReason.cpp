/*
 * Turns a system error number into a reason in Russian for the user. wordingFor holds fixed
 * wordings for the file-system errors the program meets, and systemReason falls back to a general
 * phrase for any other number.
 */
#include "platform/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Several numbers share one wording: to the user they mean the same.
const char *wordingFor(int error)
{
    // Any number not listed gives nullptr, which sends systemReason to its general phrase. EINVAL,
    // ENOTSUP and ENOSYS, for example, all read as an operation the file system does not support.
    switch (error) {
    case ENOSPC:
        return "на диске не осталось места";
    case EDQUOT:
        return "исчерпана дисковая квота";
    case EROFS:
        return "диск или папка доступны только для чтения";
    case EACCES:
        return "нет прав доступа";
    case EPERM:
        return "операция запрещена (правами доступа или файловой системой)";
    case EFBIG:
        return "файл слишком велик";
    case ENOENT:
        return "файл или папка не найдены";
    case ENOTDIR:
        return "часть пути — не папка";
    case EISDIR:
        return "это папка, а не файл";
    case EEXIST:
        return "файл или папка с таким именем уже есть";
    case ENOTEMPTY:
        return "папка не пуста";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case EIO:
        return "ошибка ввода-вывода: диск повреждён или отключён";
    case EINVAL:
    case ENOTSUP:
    case ENOSYS:
        return "файловая система не поддерживает эту операцию";
    case EXDEV:
        return "файлы лежат на разных дисках";
    case ENAMETOOLONG:
        return "слишком длинное имя";
    case ELOOP:
        return "в пути ссылка, по которой нельзя пройти";
    case EBUSY:
    case ETXTBSY:
        return "файл или папка заняты другой программой";
    case ENOMEM:
        return "не хватает памяти";
    case ENOTCONN:
    case ESTALE:
    case ENODEV:
    case ENXIO:
        return "диск недоступен: он отключён или потерял связь";
    case EAGAIN:
        return "ресурс временно недоступен, попробуйте ещё раз";
    default:
        return nullptr;
    }
}

} // namespace

QString systemReason(int error)
{
    if (const char *wording = wordingFor(error))
        return QString::fromUtf8(wording);
    char buffer[256];
    // The GNU strerror_r: thread-safe, and it names numbers it does not know.
    const char *text = ::strerror_r(error, buffer, sizeof buffer);
    // The general phrase carries the number itself beside the library's message. The message is
    // decoded with fromLocal8Bit because the C library words it in the current locale's encoding.
    return QStringLiteral("системная ошибка %1 (%2)").arg(error).arg(QString::fromLocal8Bit(text));
}

} // namespace platform

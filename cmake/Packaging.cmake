# `make package`: a Debian package of everything the install rules put in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zachet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZACHET_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries come from dpkg-shlibdeps. What it cannot see: the window's sizes assume
# Liberation Sans, and Qt's own dialogs are Russian only with its translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
# The synopsis, then the same text in English and in Russian.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-choice tests for students, from .tst files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zachet is a desktop program in which a student takes a multiple-choice test
that a teacher prepared in a .tst file: it shows a summary of the test, takes
the student's name and group, draws the questions at random, counts down the
time limit and shows the number of correct answers and a grade from 0 to 5.
The zachet-check command checks a test file before the lesson,
zachet-convert converts the GIFT and Aiken files of learning platforms into
tests and back, and zachet-results reports the attempts kept in a results
folder, with an analysis of each question. The interface and the guides are
in Russian.

«Зачёт» — программа для тестирования учеников по тесту с выбором ответов,
который учитель подготовил в файле .tst: она показывает сведения о тесте,
спрашивает имя и группу, случайно выбирает вопросы, ведёт отсчёт времени и
показывает число правильных ответов и оценку от 0 до 5. Команда zachet-check
проверяет файл теста до урока, zachet-convert переводит в тесты файлы GIFT
и Aiken с платформ дистанционного обучения и обратно, а zachet-results
показывает попытки, сохранённые в папке результатов, с разбором вопросов.")

# Directories in the package are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)

# The package takes only the programs, which `make package` builds: its install does not
# build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

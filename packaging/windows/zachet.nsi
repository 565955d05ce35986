; The Windows installer: the programs with the Qt they need, the guides and examples, a
; Start-menu folder, the .tst file type, the lab's results folder and an uninstaller.
;   makensis -DINFO=installer-info.nsh -DSTAGE=folder -DSTAGE_FILES=install.nsh
;            -DSTAGE_LIST=uninstall.nsh -DINSTALLED_KB=… -DOUTFILE=file.exe zachet.nsi
; Switches for lab administrators (the guide lists them): /S installs silently;
; /RESULTS=FOLDER sets the results folder (an empty one takes the setting away);
; /DOWNGRADE lets a silent installation replace a newer version; /D=FOLDER (last) installs
; elsewhere. Exit codes besides NSIS's own (0 done, 1 cancelled, 2 aborted): 3 a newer
; version is installed, 4 «Зачёт» is running, 5 Windows is too old.
Unicode true
Target amd64-unicode
!ifdef FAST
    ; the test builds' variants: the same installer, packed quickly
    SetCompressor zlib
!else
    SetCompressor /SOLID lzma
!endif
RequestExecutionLevel admin
ManifestDPIAware true

!include "${INFO}"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "WinVer.nsh"
!include "nsDialogs.nsh"

!define PROG_ID "Zachet.Test"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zachet"
; Where QSettings(SystemScope, "zachet", "zachet") finds the key results/folder.
!define SETTINGS_KEY "Software\zachet\zachet"
!define RESULTS_KEY "${SETTINGS_KEY}\results"
!define MENU_FOLDER "$SMPROGRAMS\${APP_NAME}"
; The UTF-8 code page that the programs' manifest asks for came with Windows 10 1903.
!define MIN_BUILD 18362

; The name stands in quotes in the Russian sentences: «Эта программа установит «Зачёт» 1.0».
Name "«${APP_NAME}» ${VERSION}"
Caption "Установка программы «${APP_NAME}» ${VERSION}"
UninstallCaption "Удаление программы «${APP_NAME}» ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

Var OldVersion
Var OldFolder
Var ResultsFolder
Var ResultsField

!define MUI_ICON "${STAGE}\zachet.ico"
!define MUI_UNICON "${STAGE}\zachet.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom ResultsPage ResultsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${APP_NAME}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${COPYRIGHT}"

; Sets $9 to 1 when a process named zachet.exe runs, else to 0: its files cannot be
; replaced, and a student may be in the middle of a test.
!macro PROGRAM_RUNNING_FUNCTION un
Function ${un}ProgramRunning
    StrCpy $9 0
    System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r0'
    IntPtrCmp $0 -1 done
    ; PROCESSENTRY32W, 568 bytes on 64-bit Windows, its padding written out
    System::Call '*(i 568, i, i, i, l, i, i, i, i, i, &w260, i) p .r1'
    System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
    ${DoWhile} $2 <> 0
        System::Call '*$1(i, i, i, i, l, i, i, i, i, i, &w260 .r3)'
        ${If} $3 == "zachet.exe"
            StrCpy $9 1
            ${Break}
        ${EndIf}
        System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
done:
FunctionEnd

; Asks to close the program until it is closed; gives up (exit code 4) when told to, or at
; once when silent.
Function ${un}WaitForProgramToClose
    ${Do}
        Call ${un}ProgramRunning
        ${IfThen} $9 == 0 ${|} ${ExitDo} ${|}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Программа «${APP_NAME}» запущена. Закройте её (если идёт тестирование, дождитесь его конца) и нажмите «Повтор»." \
            /SD IDCANCEL IDRETRY +3
        SetErrorLevel 4
        Quit
    ${Loop}
FunctionEnd
!macroend
!insertmacro PROGRAM_RUNNING_FUNCTION ""
!insertmacro PROGRAM_RUNNING_FUNCTION "un."

Function .onInit
    SetRegView 64
    SetShellVarContext all

    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${AtLeastBuild} ${MIN_BUILD}
        MessageBox MB_OK|MB_ICONSTOP \
            "Программе «${APP_NAME}» нужна Windows 10 версии 1903 или новее, 64-разрядная. Обновите Windows и запустите установку снова." \
            /SD IDOK
        SetErrorLevel 5
        Quit
    ${EndIf}

    ${GetParameters} $R0
    ; An upgrade keeps the lab's results folder unless told otherwise.
    ClearErrors
    ReadRegStr $ResultsFolder HKLM "${RESULTS_KEY}" "folder"
    ; "/RESULTS=C:\a b", as scripts quote a whole argument, reads as /RESULTS="C:\a b".
    ${WordReplace} $R0 '"/RESULTS=' '/RESULTS="' "+" $R0
    ClearErrors
    ${GetOptions} $R0 "/RESULTS=" $R1
    ${IfNot} ${Errors}
        StrCpy $ResultsFolder $R1
    ${EndIf}

    ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ReadRegStr $OldFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $OldVersion != ""
        ${VersionCompare} $OldVersion ${VERSION} $R2
        ${If} $R2 == 1
            ClearErrors
            ${GetOptions} $R0 "/DOWNGRADE" $R3
            ${If} ${Errors}
                ${If} ${Silent}
                    SetErrorLevel 3
                    Quit
                ${EndIf}
                MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
                    "Уже установлена более новая версия программы «${APP_NAME}»: $OldVersion. Заменить её более старой версией ${VERSION}?" \
                    IDYES +3
                SetErrorLevel 3
                Quit
            ${EndIf}
        ${EndIf}
    ${EndIf}

    Call WaitForProgramToClose
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    Call un.WaitForProgramToClose
FunctionEnd

Function ResultsPage
    !insertmacro MUI_HEADER_TEXT "Папка для результатов" \
        "Куда программа записывает результаты тестирования на этом компьютере"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 60u \
        "Если указать папку, программа «${APP_NAME}» записывает в неё результат каждого тестирования: фамилию, имя и группу ученика, его ответы и оценку. Удобна общая папка класса на сервере, например \\сервер\результаты.$\r$\n$\r$\nЕсли оставить поле пустым, программа ничего не записывает."
    Pop $0
    ${NSD_CreateDirRequest} 0 66u 78% 13u "$ResultsFolder"
    Pop $ResultsField
    ${NSD_CreateBrowseButton} 80% 65u 20% 15u "Обзор…"
    Pop $0
    ${NSD_OnClick} $0 BrowseForResultsFolder
    nsDialogs::Show
FunctionEnd

Function ResultsPageLeave
    ${NSD_GetText} $ResultsField $ResultsFolder
FunctionEnd

Function BrowseForResultsFolder
    ${NSD_GetText} $ResultsField $0
    nsDialogs::SelectFolderDialog "Папка для результатов тестирования" $0
    Pop $0
    ${If} $0 != "error"
        ${NSD_SetText} $ResultsField $0
    ${EndIf}
FunctionEnd

; Explorer starts the program as the signed-in user: started from here it would have the
; installer's administrator rights.
Function StartProgram
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\zachet.exe"'
FunctionEnd

Section "Зачёт" SecMain
    SectionIn RO
    Call WaitForProgramToClose

    ; The old version goes first, with its own list of its files, so that none of them
    ; stays behind; it keeps the settings, which are written again below.
    ${If} $OldFolder != ""
    ${AndIf} ${FileExists} "$OldFolder\uninstall.exe"
        DetailPrint "Удаление прежней версии $OldVersion из $OldFolder"
        ExecWait '"$OldFolder\uninstall.exe" /S /KEEPSETTINGS _?=$OldFolder'
        Delete "$OldFolder\uninstall.exe"
        RMDir "$OldFolder"
    ${EndIf}

    !include "${STAGE_FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ${If} $ResultsFolder == ""
        DeleteRegValue HKLM "${RESULTS_KEY}" "folder"
        DeleteRegKey /ifempty HKLM "${RESULTS_KEY}"
        DeleteRegKey /ifempty HKLM "${SETTINGS_KEY}"
        DeleteRegKey /ifempty HKLM "Software\zachet"
    ${Else}
        WriteRegStr HKLM "${RESULTS_KEY}" "folder" "$ResultsFolder"
    ${EndIf}

    ; The program, both guides and a console where the tools are at hand: opened in the
    ; program's folder (so that examples\*.tst is there) with the folder on that console's
    ; PATH only, rather than on the machine's.
    CreateDirectory "${MENU_FOLDER}"
    CreateShortCut "${MENU_FOLDER}\${APP_NAME}.lnk" "$INSTDIR\zachet.exe" "" "$INSTDIR\zachet.exe" 0
    CreateShortCut "${MENU_FOLDER}\Как пройти тест (руководство).lnk" "$INSTDIR\docs\guide-ru.html"
    CreateShortCut "${MENU_FOLDER}\Как написать тест (руководство).lnk" "$INSTDIR\docs\format-ru.html"
    CreateShortCut "${MENU_FOLDER}\Командная строка Зачёта.lnk" "$SYSDIR\cmd.exe" \
        '/k title Командная строка Зачёта& set "PATH=$INSTDIR;%PATH%"' "$INSTDIR\zachet-check.exe" 0

    ; A double click on a .tst file opens it in the program, shown with the test-file icon.
    WriteRegStr HKLM "Software\Classes\.tst" "" "${PROG_ID}"
    WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "Тест для программы «${APP_NAME}»"
    WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\zachet-test.ico"
    WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\zachet.exe" "%1"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zachet.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}

    ; Explorer picks up the new file type without a restart.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    Delete "${MENU_FOLDER}\${APP_NAME}.lnk"
    Delete "${MENU_FOLDER}\Как пройти тест (руководство).lnk"
    Delete "${MENU_FOLDER}\Как написать тест (руководство).lnk"
    Delete "${MENU_FOLDER}\Командная строка Зачёта.lnk"
    RMDir "${MENU_FOLDER}"
    ReadRegStr $0 HKLM "Software\Classes\.tst" ""
    StrCmp $0 "${PROG_ID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.tst"
    DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The lab's settings go with the program, except when a newer version replaces it.
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/KEEPSETTINGS" $R1
    ${If} ${Errors}
        DeleteRegKey HKLM "${SETTINGS_KEY}"
        DeleteRegKey /ifempty HKLM "Software\zachet"
    ${EndIf}
    ; Only what the installer put there: the folder goes only when nothing else is left.
    !include "${STAGE_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

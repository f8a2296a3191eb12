REM Orvalinder ver2.1.0.4　円・円弧・楕円・点・ソリッド円の変換
REM #jww
REM #cd
REM #h1
REM #hc 変換する円・円弧・楕円・点・ソリッド円を範囲選択してください
REM #g0
REM #e
@echo off
if exist temp.txt del temp.txt
if exist temp.txt goto :eof
start /w "" "%~dp0orvalinder.exe"
if exist temp.txt copy /y temp.txt jwc_temp.txt >nul

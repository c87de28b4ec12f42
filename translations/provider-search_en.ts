<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>JsonComparisonView</name>
    <message numerus="yes">
        <source>%n change(s) since the previous data</source>
        <translation>
            <numerusform>%n change since the previous data</numerusform>
            <numerusform>%n changes since the previous data</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProviderSearchWidget</name>
    <message numerus="yes">
        <source>%n doctor(s) within  %1 miles ordered by %2</source>
        <translation>
            <numerusform>%n doctor within  %1 miles ordered by %2</numerusform>
            <numerusform>%n doctors within  %1 miles ordered by %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within  %1 miles</source>
        <translation>
            <numerusform>%n doctor within  %1 miles</numerusform>
            <numerusform>%n doctors within  %1 miles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within  ordered by %1</source>
        <translation>
            <numerusform>%n doctor within  ordered by %1</numerusform>
            <numerusform>%n doctors within  ordered by %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within </source>
        <translation>
            <numerusform>%n doctor within </numerusform>
            <numerusform>%n doctors within </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within  %1 miles ordered by %2</source>
        <translation>
            <numerusform>%n location within  %1 miles ordered by %2</numerusform>
            <numerusform>%n locations within  %1 miles ordered by %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within  %1 miles</source>
        <translation>
            <numerusform>%n location within  %1 miles</numerusform>
            <numerusform>%n locations within  %1 miles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within  ordered by %1</source>
        <translation>
            <numerusform>%n location within  ordered by %1</numerusform>
            <numerusform>%n locations within  ordered by %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within </source>
        <translation>
            <numerusform>%n location within </numerusform>
            <numerusform>%n locations within </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s)</source>
        <translation>
            <numerusform>%n doctor</numerusform>
            <numerusform>%n doctors</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s)</source>
        <translation>
            <numerusform>%n location</numerusform>
            <numerusform>%n locations</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SearchDetail</name>
    <message numerus="yes">
        <source>%n practicing location(s)</source>
        <translation>
            <numerusform>%n practicing location</numerusform>
            <numerusform>%n practicing locations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, practices at %n location(s)</source>
        <translation>
            <numerusform>%1, practices at %n location</numerusform>
            <numerusform>%1, practices at %n locations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n specialties</source>
        <translation>
            <numerusform>Specialty</numerusform>
            <numerusform>%n specialties</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Provider(s) at this location</source>
        <translation>
            <numerusform>%n Provider at this location</numerusform>
            <numerusform>%n Providers at this location</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message numerus="yes">
        <source>%n Filter(s)</source>
        <translation>
            <numerusform>%n Filter</numerusform>
            <numerusform>%n Filters</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SignInResult</name>
    <message numerus="yes">
        <source>Too many attempts, try again in %n second(s)</source>
        <translation>
            <numerusform>Too many attempts, try again in %n second</numerusform>
            <numerusform>Too many attempts, try again in %n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The service did not answer within %n second(s)</source>
        <translation>
            <numerusform>The service did not answer within %n second</numerusform>
            <numerusform>The service did not answer within %n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Tiles</name>
    <message numerus="yes">
        <source>%1, %n match(es)</source>
        <translation>
            <numerusform>%1, %n match</numerusform>
            <numerusform>%1, %n matches</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TimeSlotModel</name>
    <message numerus="yes">
        <source>%1, %n open time(s)</source>
        <translation>
            <numerusform>%1, %n open time</numerusform>
            <numerusform>%1, %n open times</numerusform>
        </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_US" sourcelanguage="en_US">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1 - Build %2</source>
        <translation>Versión %1 - Compilación %2</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Acerca de %1</translation>
    </message>
    <message>
        <source>%1 icon</source>
        <translation>Icono de %1</translation>
    </message>
    <message>
        <source>Service: %1</source>
        <translation>Servicio: %1</translation>
    </message>
    <message>
        <source>License: %1</source>
        <translation>Licencia: %1</translation>
    </message>
    <message>
        <source>Libraries</source>
        <translation>Bibliotecas</translation>
    </message>
    <message>
        <source>%1 version %2</source>
        <translation>%1 versión %2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>AppBar</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
</context>
<context>
    <name>AppLogin</name>
    <message>
        <source>Logo</source>
        <translation>Logotipo</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Enter valid email address as %1</source>
        <translation>Escriba un correo electrónico válido, como %1</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Enter secure password</source>
        <translation>Escriba una contraseña segura</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>¿Olvidó su contraseña?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Signing in</source>
        <translation>Iniciando sesión</translation>
    </message>
    <message>
        <source>Waiting for the service to answer</source>
        <translation>Esperando la respuesta del servicio</translation>
    </message>
    <message>
        <source>New User?</source>
        <translation>¿Usuario nuevo?</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Regístrese</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message>
        <source>Provider Search</source>
        <translation>Búsqueda de proveedores</translation>
    </message>
    <message>
        <source>Version %1-%2</source>
        <translation>Versión %1-%2</translation>
    </message>
    <message>
        <source>Error logging in: %1</source>
        <translation>Error al iniciar sesión: %1</translation>
    </message>
    <message>
        <source>Error launching dashboard</source>
        <translation>Error al abrir el panel principal</translation>
    </message>
    <message>
        <source>Unavailable: the health system resets passwords by phone, not in this program</source>
        <translation>No disponible: el sistema de salud restablece las contraseñas por teléfono, no en este programa</translation>
    </message>
    <message>
        <source>Unavailable: the health system creates patient accounts; this program signs in existing patients</source>
        <translation>No disponible: el sistema de salud crea las cuentas de los pacientes; este programa inicia la sesión de los pacientes existentes</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
</context>
<context>
    <name>AppointmentBooking</name>
    <message>
        <source>The scheduling service could not be reached. Please try again.</source>
        <translation>No se pudo comunicar con el servicio de citas. Intente de nuevo.</translation>
    </message>
    <message>
        <source>The scheduling service did not answer, so it is not known whether the appointment was booked. Please check your appointments on the dashboard (View All) before booking this time again.</source>
        <translation>El servicio de citas no respondió, así que no se sabe si la cita quedó reservada. Revise sus citas en el panel principal (Ver todas) antes de reservar este horario otra vez.</translation>
    </message>
    <message>
        <source>That time is no longer open: it was taken while you were choosing. Please choose another time.</source>
        <translation>Ese horario ya no está disponible: otra persona lo reservó mientras usted elegía. Elija otro horario.</translation>
    </message>
    <message>
        <source>The scheduling service did not accept the appointment (status %1). Please try again.</source>
        <translation>El servicio de citas no aceptó la cita (estado %1). Intente de nuevo.</translation>
    </message>
    <message>
        <source>Your sign-in has ended. Please sign in again.</source>
        <translation>Su sesión terminó. Vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>Some choices are missing: %1</source>
        <translation>Faltan algunas opciones: %1</translation>
    </message>
</context>
<context>
    <name>AppointmentCard</name>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Past</source>
        <translation>Pasada</translation>
    </message>
    <message>
        <source>Future</source>
        <translation>Futura</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Reciente</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>Próxima</translation>
    </message>
    <message>
        <source>View After Visit Summary</source>
        <translation>Ver resumen de la consulta</translation>
    </message>
    <message>
        <source>View Notes</source>
        <translation>Ver notas</translation>
    </message>
    <message>
        <source>Manage Appointment</source>
        <translation>Administrar cita</translation>
    </message>
    <message>
        <source>Add to Calendar</source>
        <translation>Agregar al calendario</translation>
    </message>
    <message>
        <source>%1 for the appointment with %2</source>
        <translation>%1, cita con %2</translation>
    </message>
    <message>
        <source>Tap to view details for %1</source>
        <translation>Seleccione para ver los detalles de %1</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>Provider %1</source>
        <translation>Proveedor %1</translation>
    </message>
    <message>
        <source>Opens the details of %1</source>
        <translation>Abre los detalles de %1</translation>
    </message>
    <message>
        <source>Location %1</source>
        <translation>Ubicación %1</translation>
    </message>
    <message>
        <source>Provider: </source>
        <translation>Proveedor: </translation>
    </message>
    <message>
        <source>Address for %1</source>
        <translation>Dirección de %1</translation>
    </message>
    <message>
        <source>Appointment with</source>
        <translation>Cita con</translation>
    </message>
    <message>
        <source>At Location</source>
        <translation>En la ubicación</translation>
    </message>
    <message>
        <source>Cancelled. %1</source>
        <translation>Cancelada. %1</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelada</translation>
    </message>
    <message>
        <source>no date</source>
        <translation>sin fecha</translation>
    </message>
    <message>
        <source>%1, with %2, at %3</source>
        <translation>%1, con %2, en %3</translation>
    </message>
    <message>
        <source>%1, with %2</source>
        <translation>%1, con %2</translation>
    </message>
    <message>
        <source>%1, at %2</source>
        <translation>%1, en %2</translation>
    </message>
    <message>
        <source>Open appointment</source>
        <translation>Abrir la cita</translation>
    </message>
    <message>
        <source>Opens the appointment with %1</source>
        <translation>Abre la cita con %1</translation>
    </message>
</context>
<context>
    <name>AppointmentChangeActions</name>
    <message>
        <source>This appointment is cancelled.</source>
        <translation>Esta cita está cancelada.</translation>
    </message>
    <message>
        <source>This appointment has already started or taken place.</source>
        <translation>Esta cita ya comenzó o ya pasó.</translation>
    </message>
    <message>
        <source>This appointment has no number the health system knows; call %1.</source>
        <translation>El sistema de salud no tiene un número para esta cita; comuníquese con %1.</translation>
    </message>
    <message>
        <source>Changing an appointment needs the health system; the offline copy cannot do it.</source>
        <translation>Para cambiar una cita se necesita el sistema de salud; la copia sin conexión no puede hacerlo.</translation>
    </message>
    <message>
        <source>This appointment cannot be moved online; call %1.</source>
        <translation>El horario de esta cita no se puede cambiar en línea; comuníquese con %1.</translation>
    </message>
    <message>
        <source>Cancel this appointment?</source>
        <translation>¿Cancelar esta cita?</translation>
    </message>
    <message>
        <source>The time is given up and offered to other patients.</source>
        <translation>El horario se libera y se ofrece a otros pacientes.</translation>
    </message>
    <message>
        <source>Reason (optional)</source>
        <translation>Motivo (opcional)</translation>
    </message>
    <message>
        <source>Why the appointment is cancelled, for the office</source>
        <translation>Por qué se cancela la cita, para el consultorio</translation>
    </message>
    <message>
        <source>For example: feeling better</source>
        <translation>Por ejemplo: ya me siento mejor</translation>
    </message>
    <message>
        <source>Cancel Appointment</source>
        <translation>Cancelar cita</translation>
    </message>
    <message>
        <source>Cancels the %1</source>
        <translation>Cancela: %1</translation>
    </message>
    <message>
        <source>Keep Appointment</source>
        <translation>Conservar cita</translation>
    </message>
    <message>
        <source>Closes this question; nothing changes</source>
        <translation>Cierra esta pregunta; no cambia nada</translation>
    </message>
    <message>
        <source>Cancelling your appointment</source>
        <translation>Cancelando su cita</translation>
    </message>
    <message>
        <source>Appointment cancelled</source>
        <translation>Cita cancelada</translation>
    </message>
    <message>
        <source>Appointment status unknown</source>
        <translation>Se desconoce el estado de la cita</translation>
    </message>
    <message>
        <source>Appointment not cancelled</source>
        <translation>La cita no se canceló</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>Add to Calendar on the cancelled card removes it from your calendar.</source>
        <translation>Agregar al calendario en la tarjeta cancelada la quita de su calendario.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>The doctor&apos;s schedule could not be opened. Please try again.</source>
        <translation>No se pudo abrir la agenda del médico. Intente de nuevo.</translation>
    </message>
    <message>
        <source>Reschedule</source>
        <translation>Cambiar el horario</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>AppointmentChanges</name>
    <message>
        <source>Your sign-in has ended. Please sign in again.</source>
        <translation>Su sesión terminó. Vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>the office</source>
        <translation>su consultorio</translation>
    </message>
    <message>
        <source>Cancelling online is not offered by this health system. Call %1 to cancel.</source>
        <translation>Este sistema de salud no ofrece cancelar en línea. Para cancelar, comuníquese con %1.</translation>
    </message>
    <message>
        <source>Rescheduling online is not offered by this health system. Call %1 to reschedule.</source>
        <translation>Este sistema de salud no ofrece cambiar el horario en línea. Para cambiarlo, comuníquese con %1.</translation>
    </message>
    <message>
        <source>This appointment has no number the health system knows; call %1 to cancel it.</source>
        <translation>El sistema de salud no tiene un número para esta cita; para cancelarla, comuníquese con %1.</translation>
    </message>
    <message>
        <source>Appointment cancelled</source>
        <translation>Cita cancelada</translation>
    </message>
    <message>
        <source>The health system answered, but your appointment is not shown as cancelled. Please check your appointments (View All) or call %1.</source>
        <translation>El sistema de salud respondió, pero su cita no aparece como cancelada. Revise sus citas (Ver todas) o comuníquese con %1.</translation>
    </message>
    <message>
        <source>This appointment was not found at the health system.</source>
        <translation>Esta cita no se encontró en el sistema de salud.</translation>
    </message>
    <message>
        <source>The health system did not cancel this appointment.</source>
        <translation>El sistema de salud no canceló esta cita.</translation>
    </message>
    <message>
        <source>The health system did not accept the cancellation (status %1). Please try again.</source>
        <translation>El sistema de salud no aceptó la cancelación (estado %1). Intente de nuevo.</translation>
    </message>
    <message>
        <source>The health system did not answer, so it is not known whether the appointment was cancelled. Please check your appointments on the dashboard (View All) before trying again, or call %1.</source>
        <translation>El sistema de salud no respondió, así que no se sabe si la cita se canceló. Revise sus citas en el panel principal (Ver todas) antes de intentarlo de nuevo, o comuníquese con %1.</translation>
    </message>
    <message>
        <source>The health system could not be reached. Your appointment is not cancelled. Please try again.</source>
        <translation>No se pudo comunicar con el sistema de salud. Su cita no se canceló. Intente de nuevo.</translation>
    </message>
    <message>
        <source>Some choices are missing: %1</source>
        <translation>Faltan algunas opciones: %1</translation>
    </message>
    <message>
        <source>Your appointment on %1 is kept as it was.</source>
        <translation>Su cita del %1 se conserva como estaba.</translation>
    </message>
    <message>
        <source>The new time could not be booked. %1</source>
        <translation>No se pudo reservar el nuevo horario. %1</translation>
    </message>
    <message>
        <source>The new time could not be booked: %1 %2</source>
        <translation>No se pudo reservar el nuevo horario: %1 %2</translation>
    </message>
    <message>
        <source>The health system did not accept the move (status %1). %2</source>
        <translation>El sistema de salud no aceptó el cambio de horario (estado %1). %2</translation>
    </message>
    <message>
        <source>The health system did not answer, so it is not known whether the appointment was moved. Please check your appointments on the dashboard (View All) before choosing a time again.</source>
        <translation>El sistema de salud no respondió, así que no se sabe si la cita se cambió de horario. Revise sus citas en el panel principal (Ver todas) antes de elegir un horario otra vez.</translation>
    </message>
    <message>
        <source>The health system could not be reached. %1 Please try again.</source>
        <translation>No se pudo comunicar con el sistema de salud. %1 Intente de nuevo.</translation>
    </message>
</context>
<context>
    <name>AppointmentPage</name>
    <message>
        <source>Appointment with %1</source>
        <translation>Cita con %1</translation>
    </message>
    <message>
        <source>Appointment Data for %1</source>
        <translation>Datos de la cita con %1</translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation>Cita</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Not set in the record</source>
        <translation>No consta en el expediente</translation>
    </message>
    <message>
        <source>Visit type</source>
        <translation>Tipo de consulta</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>Specialty</source>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>Visit instructions</source>
        <translation>Instrucciones de la consulta</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>Médico</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Provider %1</source>
        <translation>Proveedor %1</translation>
    </message>
    <message>
        <source>Opens the details of %1</source>
        <translation>Abre los detalles de %1</translation>
    </message>
    <message>
        <source>Location %1</source>
        <translation>Ubicación %1</translation>
    </message>
    <message>
        <source>Address for %1</source>
        <translation>Dirección de %1</translation>
    </message>
    <message>
        <source>Your record holds this visit.</source>
        <translation>Su expediente registra esta consulta.</translation>
    </message>
    <message>
        <source>Your record holds this visit, for %4.</source>
        <translation>Su expediente registra esta consulta, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit, status %3.</source>
        <translation>Su expediente registra esta consulta, con estado %3.</translation>
    </message>
    <message>
        <source>Your record holds this visit, status %3, for %4.</source>
        <translation>Su expediente registra esta consulta, con estado %3, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit, a %2 visit.</source>
        <translation>Su expediente registra esta consulta, una consulta de tipo %2.</translation>
    </message>
    <message>
        <source>Your record holds this visit, a %2 visit, for %4.</source>
        <translation>Su expediente registra esta consulta, una consulta de tipo %2, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit, a %2 visit, status %3.</source>
        <translation>Su expediente registra esta consulta, una consulta de tipo %2, con estado %3.</translation>
    </message>
    <message>
        <source>Your record holds this visit, a %2 visit, status %3, for %4.</source>
        <translation>Su expediente registra esta consulta, una consulta de tipo %2, con estado %3, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1.</source>
        <translation>Su expediente registra esta consulta el %1.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, for %4.</source>
        <translation>Su expediente registra esta consulta el %1, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, status %3.</source>
        <translation>Su expediente registra esta consulta el %1, con estado %3.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, status %3, for %4.</source>
        <translation>Su expediente registra esta consulta el %1, con estado %3, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, a %2 visit.</source>
        <translation>Su expediente registra esta consulta el %1, una consulta de tipo %2.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, a %2 visit, for %4.</source>
        <translation>Su expediente registra esta consulta el %1, una consulta de tipo %2, por %4.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, a %2 visit, status %3.</source>
        <translation>Su expediente registra esta consulta el %1, una consulta de tipo %2, con estado %3.</translation>
    </message>
    <message>
        <source>Your record holds this visit on %1, a %2 visit, status %3, for %4.</source>
        <translation>Su expediente registra esta consulta el %1, una consulta de tipo %2, con estado %3, por %4.</translation>
    </message>
    <message>
        <source>The health system does not offer after visit summaries in this program. For a copy, call the doctor&apos;s office at a number above.</source>
        <translation>El sistema de salud no ofrece resúmenes de la consulta en este programa. Para obtener una copia, llame al consultorio del médico a uno de los números de arriba.</translation>
    </message>
    <message>
        <source>Your record holds no notes for this visit, and the health system does not offer visit notes in this program. The doctor&apos;s office can tell you more.</source>
        <translation>Su expediente no tiene notas de esta consulta, y el sistema de salud no ofrece notas de consulta en este programa. El consultorio del médico puede darle más información.</translation>
    </message>
    <message>
        <source>Visit instructions: %1</source>
        <translation>Instrucciones de la consulta: %1</translation>
    </message>
    <message>
        <source>%1 for the appointment with %2</source>
        <translation>%1, cita con %2</translation>
    </message>
    <message>
        <source>After Visit Summary</source>
        <translation>Resumen de la consulta</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Acciones</translation>
    </message>
</context>
<context>
    <name>AppointmentReminders</name>
    <message>
        <source>Appointment</source>
        <translation>Cita</translation>
    </message>
    <message>
        <source>Appointment at %3</source>
        <translation>Cita en %3</translation>
    </message>
    <message>
        <source>Appointment with %2</source>
        <translation>Cita con %2</translation>
    </message>
    <message>
        <source>Appointment with %2 at %3</source>
        <translation>Cita con %2 en %3</translation>
    </message>
    <message>
        <source>Appointment at %1</source>
        <translation>Cita a las %1</translation>
    </message>
    <message>
        <source>Appointment at %1 at %3</source>
        <translation>Cita a las %1 en %3</translation>
    </message>
    <message>
        <source>Appointment at %1 with %2</source>
        <translation>Cita a las %1 con %2</translation>
    </message>
    <message>
        <source>Appointment at %1 with %2 at %3</source>
        <translation>Cita a las %1 con %2 en %3</translation>
    </message>
    <message>
        <source>Please arrive 15 minutes before your appointment time</source>
        <translation>Llegue 15 minutos antes de la hora de su cita</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
</context>
<context>
    <name>BiographySheet</name>
    <message>
        <source>Biography</source>
        <translation>Biografía</translation>
    </message>
    <message>
        <source>Unable to open %1</source>
        <translation>No se pudo abrir %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Closes the biography</source>
        <translation>Cierra la biografía</translation>
    </message>
</context>
<context>
    <name>CodeFindPanelView</name>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Distinguir mayúsculas y minúsculas</translation>
    </message>
    <message>
        <source>Use regular expression</source>
        <translation>Usar expresión regular</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna coincidencia</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Reemplazar todo</translation>
    </message>
</context>
<context>
    <name>ColoredJsonViewer</name>
    <message>
        <source>JSON</source>
        <translation>JSON</translation>
    </message>
    <message>
        <source> … %1 more bytes</source>
        <translation> … %1 bytes más</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Service URL for this run (overrides the installation default).</source>
        <translation>URL del servicio para esta ejecución (reemplaza la predeterminada de la instalación).</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Open only the JSON viewer on FILE (read-only unless saved to a new file).</source>
        <translation>Abre solo el visor de JSON con ARCHIVO (de solo lectura, salvo que se guarde en un archivo nuevo).</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <source>Print the milliseconds from process start to the first painted frame of the login screen (or of the viewer with --view-json).</source>
        <translation>Escribe los milisegundos desde el inicio del proceso hasta el primer cuadro dibujado de la pantalla de inicio de sesión (o del visor con --view-json).</translation>
    </message>
    <message>
        <source>Like --report-first-paint, then quit.</source>
        <translation>Como --report-first-paint, y después termina.</translation>
    </message>
    <message>
        <source>Seconds between two looks of an earlier-time watch (default 600; for demos and tests).</source>
        <translation>Segundos entre dos consultas de la vigilancia de un horario más temprano (600 de forma predeterminada; para demostraciones y pruebas).</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SEGUNDOS</translation>
    </message>
    <message>
        <source>Provider Search: find doctors and locations, book appointments.</source>
        <translation>Búsqueda de proveedores: encuentre médicos y ubicaciones, y programe citas.</translation>
    </message>
    <message>
        <source>--watch-period takes a whole number of seconds from 1 to 86400</source>
        <translation>--watch-period acepta un número entero de segundos, de 1 a 86400</translation>
    </message>
</context>
<context>
    <name>Contacts</name>
    <message>
        <source>Primary</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>Doctor Office</source>
        <translation>Consultorio del médico</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Oficina</translation>
    </message>
    <message>
        <source>E-Mail</source>
        <translation>Correo electrónico</translation>
    </message>
</context>
<context>
    <name>DetailParts</name>
    <message>
        <source>In network</source>
        <translation>Dentro de la red</translation>
    </message>
</context>
<context>
    <name>EarlierTimeWatcher</name>
    <message>
        <source>your doctor</source>
        <translation>su médico</translation>
    </message>
    <message>
        <source>An appointment</source>
        <translation>Una cita</translation>
    </message>
    <message>
        <source>Earlier time available</source>
        <translation>Hay un horario más temprano</translation>
    </message>
    <message>
        <source>%1 with %2
%3</source>
        <translation>%1 con %2
%3</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>Reservar</translation>
    </message>
</context>
<context>
    <name>FailureView</name>
    <message>
        <source>Try again</source>
        <translation>Intentar de nuevo</translation>
    </message>
</context>
<context>
    <name>FollowupHandling</name>
    <message>
        <source>Add to Calendar</source>
        <translation>Agregar al calendario</translation>
    </message>
    <message>
        <source>iCalendar files (*.ics);;All files (*)</source>
        <translation>Archivos iCalendar (*.ics);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Could not save the calendar file: %1</source>
        <translation>No se pudo guardar el archivo de calendario: %1</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Guardado en %1</translation>
    </message>
</context>
<context>
    <name>JsonCodeEditor</name>
    <message>
        <source>Line %1 of %2</source>
        <translation>Línea %1 de %2</translation>
    </message>
    <message>
        <source>JSON editor</source>
        <translation>Editor de JSON</translation>
    </message>
</context>
<context>
    <name>JsonComparisonView</name>
    <message>
        <source>added</source>
        <translation>agregado</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>eliminado</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>cambiado</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ninguno)</translation>
    </message>
    <message>
        <source>Previous value</source>
        <translation>Valor anterior</translation>
    </message>
    <message>
        <source>Current value</source>
        <translation>Valor actual</translation>
    </message>
    <message>
        <source>Previous Change</source>
        <translation>Cambio anterior</translation>
    </message>
    <message>
        <source>Previous Change (Shift+F7)</source>
        <translation>Cambio anterior (Mayús+F7)</translation>
    </message>
    <message>
        <source>Next Change</source>
        <translation>Cambio siguiente</translation>
    </message>
    <message>
        <source>Next Change (F7)</source>
        <translation>Cambio siguiente (F7)</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Cambios</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Actual</translation>
    </message>
    <message>
        <source>+ added    %1  %2</source>
        <translation>+ agregado    %1  %2</translation>
    </message>
    <message>
        <source>- removed  %1  %2</source>
        <translation>- eliminado   %1  %2</translation>
    </message>
    <message>
        <source>~ changed  %1  %2 -&gt; %3</source>
        <translation>~ cambiado    %1  %2 -&gt; %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>No changes since the previous data</source>
        <translation>No hay cambios desde los datos anteriores</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) since the previous data</source>
        <translation>
            <numerusform>%n cambio desde los datos anteriores</numerusform>
            <numerusform>%n cambios desde los datos anteriores</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JsonDocument</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>No se puede abrir %1: %2</translation>
    </message>
</context>
<context>
    <name>JsonPathBar</name>
    <message>
        <source>Copy Path</source>
        <translation>Copiar ruta</translation>
    </message>
    <message>
        <source>Copy Path (Ctrl+Shift+C)</source>
        <translation>Copiar ruta (Ctrl+Mayús+C)</translation>
    </message>
    <message>
        <source>Path: %1</source>
        <translation>Ruta: %1</translation>
    </message>
    <message>
        <source>Each part of the path is a link that selects that node</source>
        <translation>Cada parte de la ruta es un enlace que selecciona ese nodo</translation>
    </message>
    <message>
        <source>Path: </source>
        <translation>Ruta: </translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
</context>
<context>
    <name>JsonViewer</name>
    <message>
        <source>Loading JSON Viewer...</source>
        <translation>Cargando el visor de JSON...</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Editing %1</source>
        <translation>Editando %1</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>Descartar cambios</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Guardar cambios</translation>
    </message>
    <message>
        <source>Edit JSON</source>
        <translation>Editar JSON</translation>
    </message>
    <message>
        <source>Refresh Data</source>
        <translation>Actualizar datos</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>Copiar al portapapeles</translation>
    </message>
    <message>
        <source>Compare with Previous</source>
        <translation>Comparar con lo anterior</translation>
    </message>
    <message>
        <source>Compare with Previous (Ctrl+D)</source>
        <translation>Comparar con lo anterior (Ctrl+D)</translation>
    </message>
    <message>
        <source>Copy Redacted</source>
        <translation>Copiar sin datos personales</translation>
    </message>
    <message>
        <source>Copy the JSON without personal data</source>
        <translation>Copia el JSON sin datos personales</translation>
    </message>
    <message>
        <source>Save Redacted…</source>
        <translation>Guardar sin datos personales…</translation>
    </message>
    <message>
        <source>Save the JSON without personal data to a new file</source>
        <translation>Guarda el JSON sin datos personales en un archivo nuevo</translation>
    </message>
    <message>
        <source>Large document: syntax highlighting and folding are off</source>
        <translation>Documento grande: el resaltado de sintaxis y el plegado están desactivados</translation>
    </message>
    <message>
        <source>JSON copied to clipboard</source>
        <translation>JSON copiado al portapapeles</translation>
    </message>
    <message>
        <source>Editing JSON</source>
        <translation>Editando JSON</translation>
    </message>
    <message>
        <source>Discarding Changes</source>
        <translation>Descartando cambios</translation>
    </message>
    <message>
        <source>Saving JSON</source>
        <translation>Guardando JSON</translation>
    </message>
    <message>
        <source>Could not save the JSON: %1</source>
        <translation>No se pudo guardar el JSON: %1</translation>
    </message>
    <message>
        <source>Could not save the JSON: it nests deeper than %1 levels</source>
        <translation>No se pudo guardar el JSON: tiene más de %1 niveles de anidamiento</translation>
    </message>
    <message>
        <source>Could not save the JSON: the text must be a JSON object, found %1</source>
        <translation>No se pudo guardar el JSON: el texto debe ser un objeto JSON y se encontró %1</translation>
    </message>
    <message>
        <source>Could not apply the JSON: %1</source>
        <translation>No se pudo aplicar el JSON: %1</translation>
    </message>
    <message>
        <source>Save JSON as</source>
        <translation>Guardar JSON como</translation>
    </message>
    <message>
        <source>JSON (*.json);;All files (*)</source>
        <translation>JSON (*.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>No se guardó</translation>
    </message>
    <message>
        <source>Could not save the JSON: the opened file is read-only; choose a new file</source>
        <translation>No se pudo guardar el JSON: el archivo abierto es de solo lectura; elija un archivo nuevo</translation>
    </message>
    <message>
        <source>Could not save the JSON to %1: %2</source>
        <translation>No se pudo guardar el JSON en %1: %2</translation>
    </message>
    <message>
        <source>Refreshing JSON</source>
        <translation>Actualizando JSON</translation>
    </message>
    <message>
        <source>Could not refresh the JSON: %1</source>
        <translation>No se pudo actualizar el JSON: %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>reading the document...</source>
        <translation>leyendo el documento...</translation>
    </message>
    <message>
        <source>not shown while editing texts over %1 MB</source>
        <translation>no se muestra al editar textos de más de %1 MB</translation>
    </message>
    <message>
        <source>reading the text...</source>
        <translation>leyendo el texto...</translation>
    </message>
    <message>
        <source>none, the text is not valid JSON here</source>
        <translation>ninguna, aquí el texto no es JSON válido</translation>
    </message>
    <message>
        <source>No path to copy</source>
        <translation>No hay ruta para copiar</translation>
    </message>
    <message>
        <source>Path copied to clipboard</source>
        <translation>Ruta copiada al portapapeles</translation>
    </message>
    <message>
        <source>No previous data to compare with</source>
        <translation>No hay datos anteriores para comparar</translation>
    </message>
    <message>
        <source>Save or discard the edit first</source>
        <translation>Primero guarde o descarte la edición</translation>
    </message>
    <message>
        <source>no changes</source>
        <translation>sin cambios</translation>
    </message>
    <message>
        <source>redacted copies are made of documents up to %1 MB</source>
        <translation>las copias sin datos personales se hacen de documentos de hasta %1 MB</translation>
    </message>
    <message>
        <source>the document is not valid JSON</source>
        <translation>el documento no es JSON válido</translation>
    </message>
    <message>
        <source>the document nests too deeply</source>
        <translation>el documento tiene demasiados niveles de anidamiento</translation>
    </message>
    <message>
        <source>Could not make a redacted copy: %1</source>
        <translation>No se pudo hacer una copia sin datos personales: %1</translation>
    </message>
    <message>
        <source>Redacted JSON copied to clipboard</source>
        <translation>JSON sin datos personales copiado al portapapeles</translation>
    </message>
    <message>
        <source>Save Redacted JSON as</source>
        <translation>Guardar JSON sin datos personales como</translation>
    </message>
    <message>
        <source>Could not save the redacted copy: %1 holds the unredacted JSON; choose a new file</source>
        <translation>No se pudo guardar la copia sin datos personales: %1 contiene el JSON con datos personales; elija un archivo nuevo</translation>
    </message>
    <message>
        <source>Could not save the redacted copy to %1: %2</source>
        <translation>No se pudo guardar la copia sin datos personales en %1: %2</translation>
    </message>
    <message>
        <source>Redacted copy saved to %1</source>
        <translation>Copia sin datos personales guardada en %1</translation>
    </message>
</context>
<context>
    <name>KeyboardAccess</name>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>F1 or Ctrl+?</source>
        <translation>F1 o Ctrl+?</translation>
    </message>
    <message>
        <source>Search providers</source>
        <translation>Buscar proveedores</translation>
    </message>
    <message>
        <source>Back one page</source>
        <translation>Volver una página</translation>
    </message>
    <message>
        <source>Reload the page&apos;s data</source>
        <translation>Volver a cargar los datos de la página</translation>
    </message>
    <message>
        <source>F5 or Ctrl+R</source>
        <translation>F5 o Ctrl+R</translation>
    </message>
    <message>
        <source>Appointment history</source>
        <translation>Historial de citas</translation>
    </message>
    <message>
        <source>Zoom in (up to 200%)</source>
        <translation>Acercar (hasta 200 %)</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom back to 100%</source>
        <translation>Volver al 100 %</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Press the focused button, link or card</source>
        <translation>Presionar el botón, enlace o tarjeta que tiene el foco</translation>
    </message>
    <message>
        <source>Enter or Space</source>
        <translation>Intro o Espacio</translation>
    </message>
    <message>
        <source>Directions to a search result&apos;s address</source>
        <translation>Indicaciones para llegar a la dirección de un resultado</translation>
    </message>
    <message>
        <source>Close a dialog, drop-down or side sheet</source>
        <translation>Cerrar un cuadro de diálogo, una lista desplegable o un panel lateral</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Show the screen&apos;s data</source>
        <translation>Mostrar los datos de la pantalla</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Acción</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Teclas</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>Links</name>
    <message>
        <source>Could not launch %1</source>
        <translation>No se pudo abrir %1</translation>
    </message>
    <message>
        <source>Tap to call</source>
        <translation>Seleccione para llamar</translation>
    </message>
    <message>
        <source>Tap to email</source>
        <translation>Seleccione para enviar un correo electrónico</translation>
    </message>
    <message>
        <source>Unable to call %1</source>
        <translation>No se pudo llamar al %1</translation>
    </message>
    <message>
        <source>Unable to email %1</source>
        <translation>No se pudo enviar un correo electrónico a %1</translation>
    </message>
    <message>
        <source>Contact Information</source>
        <translation>Información de contacto</translation>
    </message>
    <message>
        <source>Opens directions</source>
        <translation>Abre las indicaciones para llegar</translation>
    </message>
</context>
<context>
    <name>LoadingScreen</name>
    <message>
        <source>Loading</source>
        <translation>Cargando</translation>
    </message>
</context>
<context>
    <name>MonthCalendar</name>
    <message>
        <source>Appointment calendar</source>
        <translation>Calendario de citas</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mes anterior</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mes siguiente</translation>
    </message>
</context>
<context>
    <name>MultiItemView</name>
    <message>
        <source>Scrollable content</source>
        <translation>Contenido desplazable</translation>
    </message>
    <message>
        <source>Arrow keys and Page Up or Page Down scroll it</source>
        <translation>Las flechas y Re Pág o Av Pág lo desplazan</translation>
    </message>
</context>
<context>
    <name>MyApp</name>
    <message>
        <source>Provider Search</source>
        <translation>Búsqueda de proveedores</translation>
    </message>
</context>
<context>
    <name>OfflineBanner</name>
    <message>
        <source>Offline copy from %1: appointments may have changed</source>
        <translation>Copia sin conexión del %1: es posible que sus citas hayan cambiado</translation>
    </message>
    <message>
        <source>Needs the service, which could not be reached: this is the offline copy</source>
        <translation>Necesita el servicio, que no se pudo comunicar: esta es la copia sin conexión</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message>
        <source>Signs in again and shows the live data</source>
        <translation>Vuelve a iniciar sesión y muestra los datos actuales</translation>
    </message>
    <message>
        <source>Trying...</source>
        <translation>Intentando...</translation>
    </message>
</context>
<context>
    <name>OfflineCopy</name>
    <message>
        <source>Your sign-in has ended. Please sign in again.</source>
        <translation>Su sesión terminó. Vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>Error launching dashboard</source>
        <translation>Error al abrir el panel principal</translation>
    </message>
</context>
<context>
    <name>OfflineCopyOffer</name>
    <message>
        <source>View offline copy</source>
        <translation>Ver copia sin conexión</translation>
    </message>
    <message>
        <source>Shows your dashboard and history as last loaded, read-only</source>
        <translation>Muestra su panel principal y su historial tal como se cargaron la última vez, solo para lectura</translation>
    </message>
    <message>
        <source>The offline copy could not be opened</source>
        <translation>No se pudo abrir la copia sin conexión</translation>
    </message>
</context>
<context>
    <name>PatientAppointmentsView</name>
    <message>
        <source>Appointment History for %1</source>
        <translation>Historial de citas de %1</translation>
    </message>
    <message>
        <source>Provider Search by Lorvath</source>
        <translation>Búsqueda de proveedores de Lorvath</translation>
    </message>
    <message>
        <source>Returns to the dashboard</source>
        <translation>Vuelve al panel principal</translation>
    </message>
    <message>
        <source>Some appointments could not be read.</source>
        <translation>No se pudieron leer algunas citas.</translation>
    </message>
</context>
<context>
    <name>PatientBodyScreen</name>
    <message>
        <source>Scheduling Data for %1</source>
        <translation>Datos de citas de %1</translation>
    </message>
</context>
<context>
    <name>PatientDashboard</name>
    <message>
        <source>Open Provider Search Menu</source>
        <translation>Abrir el menú de Búsqueda de proveedores</translation>
    </message>
    <message>
        <source>Provider Search by Lorvath</source>
        <translation>Búsqueda de proveedores de Lorvath</translation>
    </message>
    <message>
        <source>Provider Search Test</source>
        <translation>Búsqueda de proveedores (prueba)</translation>
    </message>
    <message>
        <source>Version %1 - Build %2</source>
        <translation>Versión %1 - Compilación %2</translation>
    </message>
    <message>
        <source>Provider Search Test, version %1 - Build %2</source>
        <translation>Búsqueda de proveedores (prueba), versión %1 - Compilación %2</translation>
    </message>
    <message>
        <source>Your appointments and care team could not be refreshed; what is shown may be out of date.</source>
        <translation>No se pudieron actualizar sus citas ni su equipo de atención; es posible que lo que se muestra no esté al día.</translation>
    </message>
    <message>
        <source>Dark Mode</source>
        <translation>Modo oscuro</translation>
    </message>
    <message>
        <source>Light Mode</source>
        <translation>Modo claro</translation>
    </message>
    <message>
        <source>High Contrast Mode</source>
        <translation>Modo de alto contraste</translation>
    </message>
    <message>
        <source>%1 (Current)</source>
        <translation>%1 (actual)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Watched times</source>
        <translation>Horarios vigilados</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts (F1)</source>
        <translation>Atajos de teclado (F1)</translation>
    </message>
    <message>
        <source>About Provider Search</source>
        <translation>Acerca de Búsqueda de proveedores</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Search for more providers</source>
        <translation>Buscar más proveedores</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>Paciente</translation>
    </message>
    <message>
        <source>Appointments - View All</source>
        <translation>Citas - Ver todas</translation>
    </message>
    <message>
        <source>Opens the appointment history</source>
        <translation>Abre el historial de citas</translation>
    </message>
    <message>
        <source>Appointments - </source>
        <translation>Citas - </translation>
    </message>
    <message>
        <source>View All</source>
        <translation>Ver todas</translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation>Citas</translation>
    </message>
    <message>
        <source>Care Team</source>
        <translation>Equipo de atención</translation>
    </message>
    <message>
        <source>Search for more providers (Ctrl+F)</source>
        <translation>Buscar más proveedores (Ctrl+F)</translation>
    </message>
</context>
<context>
    <name>PatientService</name>
    <message>
        <source>Error getting patient info</source>
        <translation>Error al obtener la información del paciente</translation>
    </message>
    <message>
        <source>Error getting patient appointments</source>
        <translation>Error al obtener las citas del paciente</translation>
    </message>
    <message>
        <source>Error getting patient careteam</source>
        <translation>Error al obtener el equipo de atención del paciente</translation>
    </message>
    <message>
        <source>Error adding patient appointment</source>
        <translation>Error al agregar la cita del paciente</translation>
    </message>
    <message>
        <source>Error cancelling patient appointment</source>
        <translation>Error al cancelar la cita del paciente</translation>
    </message>
    <message>
        <source>Error rescheduling patient appointment</source>
        <translation>Error al reprogramar la cita del paciente</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>ProviderCards</name>
    <message>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation>Citas</translation>
    </message>
    <message>
        <source>Appointment History</source>
        <translation>Historial de citas</translation>
    </message>
    <message>
        <source>Doctor %1, %2 miles away</source>
        <translation>Médico %1, a %2 millas</translation>
    </message>
    <message>
        <source>new patient scheduling</source>
        <translation>citas para pacientes nuevos</translation>
    </message>
    <message>
        <source>online scheduling</source>
        <translation>citas en línea</translation>
    </message>
    <message>
        <source>video visits</source>
        <translation>consultas por video</translation>
    </message>
    <message>
        <source>Doctor %1 offers %2</source>
        <translation>El médico %1 ofrece %2</translation>
    </message>
    <message>
        <source>Tap to view details for %1.</source>
        <translation>Seleccione para ver los detalles de %1.</translation>
    </message>
    <message>
        <source>Doctor %1 is a provider on my care team.</source>
        <translation>El médico %1 es un proveedor de mi equipo de atención.</translation>
    </message>
    <message>
        <source>On My Care Team</source>
        <translation>En mi equipo de atención</translation>
    </message>
    <message>
        <source>Doctor %1 specializes in %2</source>
        <translation>El médico %1 se especializa en %2</translation>
    </message>
    <message>
        <source>Primary address for %1</source>
        <translation>Dirección principal de %1</translation>
    </message>
    <message>
        <source>Accepts New Patients</source>
        <translation>Acepta pacientes nuevos</translation>
    </message>
    <message>
        <source>Open Scheduling</source>
        <translation>Citas en línea</translation>
    </message>
    <message>
        <source>Video Visits</source>
        <translation>Consultas por video</translation>
    </message>
    <message>
        <source>Soonest Available: %1</source>
        <translation>Próxima disponible: %1</translation>
    </message>
    <message>
        <source>Doctor %1 has soonest available appointment on %2</source>
        <translation>La próxima cita disponible con el médico %1 es el %2</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Location %1, %2 miles away</source>
        <translation>Ubicación %1, a %2 millas</translation>
    </message>
    <message>
        <source>walk-ins</source>
        <translation>atención sin cita</translation>
    </message>
    <message>
        <source>appointment reservations</source>
        <translation>reservación de citas</translation>
    </message>
    <message>
        <source>onsite imaging</source>
        <translation>estudios de imagen en el lugar</translation>
    </message>
    <message>
        <source>onsite lab draws</source>
        <translation>toma de muestras de laboratorio en el lugar</translation>
    </message>
    <message>
        <source>Location %1 is open now, and offers %2</source>
        <translation>La ubicación %1 está abierta ahora y ofrece %2</translation>
    </message>
    <message>
        <source>Location %1 is open now</source>
        <translation>La ubicación %1 está abierta ahora</translation>
    </message>
    <message>
        <source>Location %1 offers %2</source>
        <translation>La ubicación %1 ofrece %2</translation>
    </message>
    <message>
        <source>Tap to view details for %1</source>
        <translation>Seleccione para ver los detalles de %1</translation>
    </message>
    <message>
        <source>Open hours for %1 are %2</source>
        <translation>El horario de %1 es %2</translation>
    </message>
    <message>
        <source>Open Hours</source>
        <translation>Horario</translation>
    </message>
    <message>
        <source>Address for %1</source>
        <translation>Dirección de %1</translation>
    </message>
    <message>
        <source>Open Now</source>
        <translation>Abierto ahora</translation>
    </message>
    <message>
        <source>Walk-ins</source>
        <translation>Sin cita</translation>
    </message>
    <message>
        <source>Reserve Spot</source>
        <translation>Reservar lugar</translation>
    </message>
    <message>
        <source>Has Imaging</source>
        <translation>Estudios de imagen</translation>
    </message>
    <message>
        <source>Has Lab</source>
        <translation>Laboratorio</translation>
    </message>
    <message>
        <source>%1, %2 miles away.</source>
        <translation>%1, a %2 millas.</translation>
    </message>
    <message>
        <source>rated %1 out of 5 stars</source>
        <translation>calificación de %1 sobre 5 estrellas</translation>
    </message>
    <message>
        <source>is open now, and offers %1</source>
        <translation>está abierta ahora y ofrece %1</translation>
    </message>
    <message>
        <source>is open now</source>
        <translation>está abierta ahora</translation>
    </message>
    <message>
        <source>offers %1</source>
        <translation>ofrece %1</translation>
    </message>
    <message>
        <source>In network</source>
        <translation>Dentro de la red</translation>
    </message>
    <message>
        <source>soonest available appointment %1</source>
        <translation>cita disponible más próxima: %1</translation>
    </message>
    <message>
        <source>on my care team</source>
        <translation>en mi equipo de atención</translation>
    </message>
    <message>
        <source>open hours %1</source>
        <translation>horario de atención: %1</translation>
    </message>
    <message>
        <source>address %1</source>
        <translation>dirección: %1</translation>
    </message>
</context>
<context>
    <name>ProviderScheduling</name>
    <message>
        <source>done</source>
        <translation>completado</translation>
    </message>
    <message>
        <source>to choose</source>
        <translation>por elegir</translation>
    </message>
    <message>
        <source>not yet available</source>
        <translation>todavía no disponible</translation>
    </message>
    <message>
        <source>Schedule an appointment</source>
        <translation>Programar una cita</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Back to the doctor&apos;s details</source>
        <translation>Volver a los detalles del médico</translation>
    </message>
    <message>
        <source>Scheduling Data for %1</source>
        <translation>Datos de citas de %1</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Proveedor</translation>
    </message>
    <message>
        <source>Provider - %1</source>
        <translation>Proveedor - %1</translation>
    </message>
    <message>
        <source>Location - %1</source>
        <translation>Ubicación - %1</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Specialty - %1</source>
        <translation>Especialidad - %1</translation>
    </message>
    <message>
        <source>Specialty</source>
        <translation>Especialidad</translation>
    </message>
    <message>
        <source>Visit Type - %1</source>
        <translation>Tipo de consulta - %1</translation>
    </message>
    <message>
        <source>Visit Type</source>
        <translation>Tipo de consulta</translation>
    </message>
    <message>
        <source>Appointment Date - %1</source>
        <translation>Fecha de la cita - %1</translation>
    </message>
    <message>
        <source>Appointment Date</source>
        <translation>Fecha de la cita</translation>
    </message>
    <message>
        <source>Confirm and Schedule Appointment</source>
        <translation>Confirmar y programar la cita</translation>
    </message>
    <message>
        <source>Step %1 of 6, %2, %3</source>
        <translation>Paso %1 de 6, %2, %3</translation>
    </message>
    <message>
        <source>Doctor %1, %2</source>
        <translation>Médico %1, %2</translation>
    </message>
    <message>
        <source>Location %1</source>
        <translation>Ubicación %1</translation>
    </message>
    <message>
        <source>No locations available</source>
        <translation>No hay ubicaciones disponibles</translation>
    </message>
    <message>
        <source>Select a location</source>
        <translation>Seleccione una ubicación</translation>
    </message>
    <message>
        <source>Must select a valid location first</source>
        <translation>Primero debe seleccionar una ubicación válida</translation>
    </message>
    <message>
        <source>No specialties available</source>
        <translation>No hay especialidades disponibles</translation>
    </message>
    <message>
        <source>Select a specialty</source>
        <translation>Seleccione una especialidad</translation>
    </message>
    <message>
        <source>No visit types for selected specialty</source>
        <translation>No hay tipos de consulta para la especialidad seleccionada</translation>
    </message>
    <message>
        <source>What type of appointment?</source>
        <translation>¿Qué tipo de cita?</translation>
    </message>
    <message>
        <source>Bolded dates have available appointments</source>
        <translation>Las fechas en negrita tienen citas disponibles</translation>
    </message>
    <message>
        <source>Select a date, then an available appointment time</source>
        <translation>Seleccione una fecha y luego un horario disponible</translation>
    </message>
    <message>
        <source>Available Times for</source>
        <translation>Horarios disponibles para el</translation>
    </message>
    <message>
        <source>Available Times for %1</source>
        <translation>Horarios disponibles para el %1</translation>
    </message>
    <message>
        <source>Must select a valid time slot first</source>
        <translation>Primero debe seleccionar un horario válido</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>Médico</translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation>Cita</translation>
    </message>
    <message>
        <source>Schedule Appointment</source>
        <translation>Programar cita</translation>
    </message>
    <message>
        <source>%1 with %2 on %3</source>
        <translation>%1 con %2 el %3</translation>
    </message>
    <message>
        <source>Appointment status unknown. %1</source>
        <translation>Se desconoce el estado de la cita. %1</translation>
    </message>
    <message>
        <source>Appointment not scheduled. %1</source>
        <translation>La cita no se programó. %1</translation>
    </message>
    <message>
        <source>Must select a valid specialty first</source>
        <translation>Primero debe seleccionar una especialidad válida</translation>
    </message>
    <message>
        <source>Must select a valid visit type first</source>
        <translation>Primero debe seleccionar un tipo de consulta válido</translation>
    </message>
    <message>
        <source>No time slots available</source>
        <translation>No hay horarios disponibles</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Seleccionado</translation>
    </message>
    <message>
        <source>Appointment not moved. %1</source>
        <translation>No se cambió el horario de la cita. %1</translation>
    </message>
</context>
<context>
    <name>ProviderSearchWidget</name>
    <message>
        <source>An error occurred while building the search widget: %1</source>
        <translation>Ocurrió un error al crear la búsqueda: %1</translation>
    </message>
    <message>
        <source>Enter a keyword to search for doctors.</source>
        <translation>Escriba una palabra clave para buscar médicos.</translation>
    </message>
    <message>
        <source>Enter a keyword to search for locations.</source>
        <translation>Escriba una palabra clave para buscar ubicaciones.</translation>
    </message>
    <message>
        <source>Show the doctors search response</source>
        <translation>Mostrar la respuesta de la búsqueda de médicos</translation>
    </message>
    <message>
        <source>Show the locations search response</source>
        <translation>Mostrar la respuesta de la búsqueda de ubicaciones</translation>
    </message>
    <message>
        <source> doctors within </source>
        <translation> médicos en un radio de </translation>
    </message>
    <message>
        <source> locations within </source>
        <translation> ubicaciones en un radio de </translation>
    </message>
    <message>
        <source>Search for doctors within a specific range</source>
        <translation>Buscar médicos dentro de una distancia determinada</translation>
    </message>
    <message>
        <source>Search for locations within a specific range</source>
        <translation>Buscar ubicaciones dentro de una distancia determinada</translation>
    </message>
    <message>
        <source> ordered by </source>
        <translation> ordenados por </translation>
    </message>
    <message>
        <source>Order doctors by a specific criteria</source>
        <translation>Ordenar los médicos según un criterio</translation>
    </message>
    <message>
        <source>Order locations by a specific criteria</source>
        <translation>Ordenar las ubicaciones según un criterio</translation>
    </message>
    <message>
        <source>Clear filters</source>
        <translation>Borrar filtros</translation>
    </message>
    <message>
        <source>Searching for doctors</source>
        <translation>Buscando médicos</translation>
    </message>
    <message>
        <source>Searching for locations</source>
        <translation>Buscando ubicaciones</translation>
    </message>
    <message>
        <source>Search doctors response</source>
        <translation>Respuesta de la búsqueda de médicos</translation>
    </message>
    <message>
        <source>Search locations response</source>
        <translation>Respuesta de la búsqueda de ubicaciones</translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within  %1 miles ordered by %2</source>
        <translation>
            <numerusform>%n médico en un radio de %1 millas, ordenado por %2</numerusform>
            <numerusform>%n médicos en un radio de %1 millas, ordenados por %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within  %1 miles</source>
        <translation>
            <numerusform>%n médico en un radio de %1 millas</numerusform>
            <numerusform>%n médicos en un radio de %1 millas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within  ordered by %1</source>
        <translation>
            <numerusform>%n médico, ordenado por %1</numerusform>
            <numerusform>%n médicos, ordenados por %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s) within </source>
        <translation>
            <numerusform>%n médico</numerusform>
            <numerusform>%n médicos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within  %1 miles ordered by %2</source>
        <translation>
            <numerusform>%n ubicación en un radio de %1 millas, ordenada por %2</numerusform>
            <numerusform>%n ubicaciones en un radio de %1 millas, ordenadas por %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within  %1 miles</source>
        <translation>
            <numerusform>%n ubicación en un radio de %1 millas</numerusform>
            <numerusform>%n ubicaciones en un radio de %1 millas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within  ordered by %1</source>
        <translation>
            <numerusform>%n ubicación, ordenada por %1</numerusform>
            <numerusform>%n ubicaciones, ordenadas por %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s) within </source>
        <translation>
            <numerusform>%n ubicación</numerusform>
            <numerusform>%n ubicaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>The doctor search answer could not be read.</source>
        <translation>No se pudo leer la respuesta de la búsqueda de médicos.</translation>
    </message>
    <message>
        <source>The doctor search is not available right now.</source>
        <translation>La búsqueda de médicos no está disponible en este momento.</translation>
    </message>
    <message>
        <source>The location search answer could not be read.</source>
        <translation>No se pudo leer la respuesta de la búsqueda de ubicaciones.</translation>
    </message>
    <message>
        <source>The location search is not available right now.</source>
        <translation>La búsqueda de ubicaciones no está disponible en este momento.</translation>
    </message>
    <message>
        <source>%1 mi</source>
        <translation>%1 mi</translation>
    </message>
    <message numerus="yes">
        <source>%n doctor(s)</source>
        <translation>
            <numerusform>%n médico</numerusform>
            <numerusform>%n médicos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n location(s)</source>
        <translation>
            <numerusform>%n ubicación</numerusform>
            <numerusform>%n ubicaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>Search for doctors within a specific range, now %1 miles</source>
        <translation>Buscar médicos dentro de una distancia determinada, ahora %1 millas</translation>
    </message>
    <message>
        <source>Search for locations within a specific range, now %1 miles</source>
        <translation>Buscar ubicaciones dentro de una distancia determinada, ahora %1 millas</translation>
    </message>
    <message>
        <source>Order doctors by a specific criteria, now %1</source>
        <translation>Ordenar los médicos según un criterio, ahora %1</translation>
    </message>
    <message>
        <source>Order locations by a specific criteria, now %1</source>
        <translation>Ordenar las ubicaciones según un criterio, ahora %1</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Muestra la ayuda sobre las opciones de la línea de comandos.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Muestra la ayuda, incluidas las opciones propias de Qt.</translation>
    </message>
</context>
<context>
    <name>RatingBar</name>
    <message>
        <source>Rating %1 of 5</source>
        <translation>Calificación de %1 sobre 5</translation>
    </message>
</context>
<context>
    <name>RenderError</name>
    <message>
        <source>Render error for %1, message %2</source>
        <translation>Error al mostrar %1, mensaje %2</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Outside the dialog</source>
        <translation>Fuera del cuadro de diálogo</translation>
    </message>
    <message>
        <source>Schedule Appointment</source>
        <translation>Programar cita</translation>
    </message>
    <message>
        <source>Scheduling your appointment</source>
        <translation>Programando su cita</translation>
    </message>
    <message>
        <source>Adding your appointment</source>
        <translation>Agregando su cita</translation>
    </message>
    <message>
        <source> at %1</source>
        <translation> el %1</translation>
    </message>
    <message>
        <source>with %1</source>
        <translation>con %1</translation>
    </message>
    <message>
        <source>to the doctor&apos;s schedule</source>
        <translation>a la agenda del médico</translation>
    </message>
    <message>
        <source>Your appointment is still being saved. The dialog closes when you choose Close after it is done.</source>
        <translation>Su cita todavía se está guardando. El cuadro de diálogo se cierra cuando elija Cerrar después de que termine.</translation>
    </message>
    <message>
        <source>Appointment scheduled</source>
        <translation>Cita programada</translation>
    </message>
    <message>
        <source>Appointment status unknown</source>
        <translation>Se desconoce el estado de la cita</translation>
    </message>
    <message>
        <source>Appointment not scheduled</source>
        <translation>La cita no se programó</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>Médico</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation>Cita</translation>
    </message>
    <message>
        <source>Please arrive 15 minutes before your appointment time</source>
        <translation>Llegue 15 minutos antes de la hora de su cita</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Reschedule Appointment</source>
        <translation>Cambiar el horario de la cita</translation>
    </message>
    <message>
        <source>Rescheduling your appointment</source>
        <translation>Cambiando el horario de su cita</translation>
    </message>
    <message>
        <source>Moving your appointment</source>
        <translation>Cambiando el horario de su cita</translation>
    </message>
    <message>
        <source>Moving your appointment from %1</source>
        <translation>Cambiando su cita del %1</translation>
    </message>
    <message>
        <source> to %1</source>
        <translation> al %1</translation>
    </message>
    <message>
        <source>Appointment moved</source>
        <translation>Se cambió el horario de la cita</translation>
    </message>
    <message>
        <source>Appointment not moved</source>
        <translation>No se cambió el horario de la cita</translation>
    </message>
    <message>
        <source>%1. Moved from %2 to %3</source>
        <translation>%1. Se cambió del %2 al %3</translation>
    </message>
</context>
<context>
    <name>ScheduleLaunch</name>
    <message>
        <source>Loading scheduling information</source>
        <translation>Cargando la información de citas</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Schedule an appointment</source>
        <translation>Programar una cita</translation>
    </message>
    <message>
        <source>The scheduling information for %1 could not be loaded.</source>
        <translation>No se pudo cargar la información de citas de %1.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message>
        <source>Loads the scheduling information again</source>
        <translation>Vuelve a cargar la información de citas</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Returns to the provider&apos;s details</source>
        <translation>Vuelve a los detalles del proveedor</translation>
    </message>
    <message>
        <source>Failed to get doctor scheduling for %1 (%2)</source>
        <translation>No se pudo obtener la información de citas del médico %1 (%2)</translation>
    </message>
    <message>
        <source>Failed to get doctor scheduling for %1</source>
        <translation>No se pudo obtener la información de citas del médico %1</translation>
    </message>
</context>
<context>
    <name>SchedulePreselection</name>
    <message>
        <source>That location and visit type are no longer offered. Please choose again.</source>
        <translation>Esa ubicación y ese tipo de consulta ya no se ofrecen. Elija de nuevo.</translation>
    </message>
    <message>
        <source>That time was taken meanwhile. Please choose another time.</source>
        <translation>Otra persona reservó ese horario mientras tanto. Elija otro horario.</translation>
    </message>
    <message>
        <source>Notify me of an earlier time</source>
        <translation>Avisarme si hay un horario más temprano</translation>
    </message>
    <message>
        <source>Sends a desktop notification when a time before %1 opens</source>
        <translation>Envía una notificación al escritorio cuando se abra un horario antes del %1</translation>
    </message>
    <message>
        <source>Reschedule appointment</source>
        <translation>Cambiar el horario de la cita</translation>
    </message>
    <message>
        <source>Moving your appointment: %1</source>
        <translation>Cambio de horario de su cita: %1</translation>
    </message>
</context>
<context>
    <name>ScreenRouter</name>
    <message>
        <source>Logging you in...</source>
        <translation>Iniciando su sesión...</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Provider Search</source>
        <translation>Búsqueda de proveedores</translation>
    </message>
    <message>
        <source>Your patient record could not be loaded.</source>
        <translation>No se pudo cargar su expediente de paciente.</translation>
    </message>
    <message>
        <source>Loading details for %1...</source>
        <translation>Cargando los detalles de %1...</translation>
    </message>
    <message>
        <source>The details of this doctor could not be loaded.</source>
        <translation>No se pudieron cargar los detalles de este médico.</translation>
    </message>
    <message>
        <source>The details of this location could not be loaded.</source>
        <translation>No se pudieron cargar los detalles de esta ubicación.</translation>
    </message>
    <message>
        <source>Loading your appointment history</source>
        <translation>Cargando su historial de citas</translation>
    </message>
    <message>
        <source>Appointment History</source>
        <translation>Historial de citas</translation>
    </message>
    <message>
        <source>Your appointments could not be loaded.</source>
        <translation>No se pudieron cargar sus citas.</translation>
    </message>
    <message>
        <source>Your sign-in has ended. Please sign in again.</source>
        <translation>Su sesión terminó. Vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>The appointment you were choosing was not booked; its choices were dropped.</source>
        <translation>La cita que estaba eligiendo no se reservó; se descartaron sus opciones.</translation>
    </message>
</context>
<context>
    <name>SearchDetail</name>
    <message>
        <source>Specialties for %1</source>
        <translation>Especialidades de %1</translation>
    </message>
    <message numerus="yes">
        <source>%n practicing location(s)</source>
        <translation>
            <numerusform>%n ubicación de consulta</numerusform>
            <numerusform>%n ubicaciones de consulta</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, practices at %n location(s)</source>
        <translation>
            <numerusform>%1 atiende en %n ubicación</numerusform>
            <numerusform>%1 atiende en %n ubicaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Hours</source>
        <translation>Horario</translation>
    </message>
    <message>
        <source>%1, open now, %2</source>
        <translation>%1, abierto ahora, %2</translation>
    </message>
    <message>
        <source>%1, closed now, %2</source>
        <translation>%1, cerrado ahora, %2</translation>
    </message>
    <message>
        <source>Open Now</source>
        <translation>Abierto ahora</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Cerrado</translation>
    </message>
    <message>
        <source>Services at this location</source>
        <translation>Servicios en esta ubicación</translation>
    </message>
    <message>
        <source>Return to %1</source>
        <translation>Volver a %1</translation>
    </message>
    <message>
        <source>Closes this page</source>
        <translation>Cierra esta página</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Search Detail Response for %1</source>
        <translation>Respuesta de los detalles de %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Returns to the dashboard</source>
        <translation>Vuelve al panel principal</translation>
    </message>
    <message>
        <source>ID %1</source>
        <translation>ID %1</translation>
    </message>
    <message>
        <source>Shows the detail response in the JSON viewer</source>
        <translation>Muestra la respuesta de los detalles en el visor de JSON</translation>
    </message>
    <message>
        <source>Picture of %1</source>
        <translation>Foto de %1</translation>
    </message>
    <message>
        <source>Rating %1 of 5</source>
        <translation>Calificación de %1 sobre 5</translation>
    </message>
    <message>
        <source>%1 is %2 miles away</source>
        <translation>%1 está a %2 millas</translation>
    </message>
    <message>
        <source>Address for %1</source>
        <translation>Dirección de %1</translation>
    </message>
    <message>
        <source>More Doctor information</source>
        <translation>Más información del médico</translation>
    </message>
    <message>
        <source>More Location information</source>
        <translation>Más información de la ubicación</translation>
    </message>
    <message>
        <source>Read more</source>
        <translation>Leer más</translation>
    </message>
    <message>
        <source>%1 about %2</source>
        <translation>%1 sobre %2</translation>
    </message>
    <message>
        <source>Walk-ins</source>
        <translation>Sin cita</translation>
    </message>
    <message>
        <source>Reserve Spot</source>
        <translation>Reservar lugar</translation>
    </message>
    <message>
        <source>Has Imaging</source>
        <translation>Estudios de imagen</translation>
    </message>
    <message>
        <source>Has Lab</source>
        <translation>Laboratorio</translation>
    </message>
    <message>
        <source>Click to schedule</source>
        <translation>Haga clic para programar</translation>
    </message>
    <message>
        <source>Loads the scheduling information of %1</source>
        <translation>Carga la información de citas de %1</translation>
    </message>
    <message>
        <source>Call to schedule</source>
        <translation>Llame para programar</translation>
    </message>
    <message>
        <source>Soonest Appointment:</source>
        <translation>Próxima cita:</translation>
    </message>
    <message>
        <source>Soonest Appointment: %1</source>
        <translation>Próxima cita: %1</translation>
    </message>
    <message>
        <source>Accepts New Patients</source>
        <translation>Acepta pacientes nuevos</translation>
    </message>
    <message>
        <source>Offers Video Visits</source>
        <translation>Ofrece consultas por video</translation>
    </message>
    <message>
        <source>Search Detail Response</source>
        <translation>Respuesta de los detalles</translation>
    </message>
    <message>
        <source>The edited response holds neither a doctor nor a location</source>
        <translation>La respuesta editada no contiene ni un médico ni una ubicación</translation>
    </message>
    <message>
        <source>The edited response can&apos;t be shown: %1</source>
        <translation>No se puede mostrar la respuesta editada: %1</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message numerus="yes">
        <source>%n specialties</source>
        <translation>
            <numerusform>Especialidad</numerusform>
            <numerusform>%n especialidades</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Provider(s) at this location</source>
        <translation>
            <numerusform>%n proveedor en esta ubicación</numerusform>
            <numerusform>%n proveedores en esta ubicación</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SearchDialogs</name>
    <message>
        <source>Search for doctors within</source>
        <translation>Buscar médicos en un radio de</translation>
    </message>
    <message>
        <source>Search for locations within</source>
        <translation>Buscar ubicaciones en un radio de</translation>
    </message>
    <message>
        <source>%1 miles</source>
        <translation>%1 millas</translation>
    </message>
    <message>
        <source>Refine your search results</source>
        <translation>Refine los resultados de su búsqueda</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>%1 - (%2)</source>
        <translation>%1 - (%2)</translation>
    </message>
    <message>
        <source>Chosen in the search field</source>
        <translation>Elegido en el campo de búsqueda</translation>
    </message>
    <message>
        <source>Order doctors by</source>
        <translation>Ordenar los médicos por</translation>
    </message>
    <message>
        <source>Order locations by</source>
        <translation>Ordenar las ubicaciones por</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>Apply Filters</source>
        <translation>Aplicar filtros</translation>
    </message>
    <message numerus="yes">
        <source>%n Filter(s)</source>
        <translation>
            <numerusform>%n filtro</numerusform>
            <numerusform>%n filtros</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SearchMatchesPage</name>
    <message>
        <source>Provider Search</source>
        <translation>Búsqueda de proveedores</translation>
    </message>
    <message>
        <source>Provider Search by Lorvath</source>
        <translation>Búsqueda de proveedores de Lorvath</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Back to the dashboard</source>
        <translation>Volver al panel principal</translation>
    </message>
    <message>
        <source>Doctors</source>
        <translation>Médicos</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Ubicaciones</translation>
    </message>
    <message>
        <source>Doctors Tab</source>
        <translation>Pestaña Médicos</translation>
    </message>
    <message>
        <source>Locations Tab</source>
        <translation>Pestaña Ubicaciones</translation>
    </message>
    <message>
        <source>Search for doctors or locations</source>
        <translation>Buscar médicos o ubicaciones</translation>
    </message>
</context>
<context>
    <name>SearchResultsModel</name>
    <message>
        <source> Press Control+Enter for directions to the address.</source>
        <translation> Presione Control+Intro para ver cómo llegar a la dirección.</translation>
    </message>
    <message>
        <source>Tap to view details for %1.</source>
        <translation>Seleccione para ver los detalles de %1.</translation>
    </message>
    <message>
        <source>Tap to view details for %1</source>
        <translation>Seleccione para ver los detalles de %1</translation>
    </message>
</context>
<context>
    <name>SearchResultsView</name>
    <message>
        <source>This match could not be read.</source>
        <translation>No se pudo leer este resultado.</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Resultados</translation>
    </message>
</context>
<context>
    <name>SearchTypeaheadWidget</name>
    <message>
        <source>Clear search</source>
        <translation>Borrar búsqueda</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Sugerencias</translation>
    </message>
    <message>
        <source>No matches found</source>
        <translation>No se encontraron resultados</translation>
    </message>
    <message>
        <source>Suggestions are not available right now. Type again to try again.</source>
        <translation>Las sugerencias no están disponibles en este momento. Escriba de nuevo para volver a intentarlo.</translation>
    </message>
    <message>
        <source>No matches found for search term %1</source>
        <translation>No se encontraron resultados para %1</translation>
    </message>
    <message>
        <source>What are you searching for?</source>
        <translation>¿Qué está buscando?</translation>
    </message>
</context>
<context>
    <name>ServiceError</name>
    <message>
        <source>The service answered with status %1.</source>
        <translation>El servicio respondió con el estado %1.</translation>
    </message>
    <message>
        <source>The service did not answer in time.</source>
        <translation>El servicio no respondió a tiempo.</translation>
    </message>
    <message>
        <source>The secure connection to the service failed.</source>
        <translation>Falló la conexión segura con el servicio.</translation>
    </message>
    <message>
        <source>The service sent the request to another address; nothing was sent there.</source>
        <translation>El servicio envió la solicitud a otra dirección; no se envió nada allí.</translation>
    </message>
    <message>
        <source>The service address is not valid.</source>
        <translation>La dirección del servicio no es válida.</translation>
    </message>
    <message>
        <source>The service could not be reached.</source>
        <translation>No se pudo comunicar con el servicio.</translation>
    </message>
    <message>
        <source>The service could not be reached (%1).</source>
        <translation>No se pudo comunicar con el servicio (%1).</translation>
    </message>
    <message>
        <source>The answer could not be read.</source>
        <translation>No se pudo leer la respuesta.</translation>
    </message>
    <message>
        <source>The answer could not be read: %1</source>
        <translation>No se pudo leer la respuesta: %1</translation>
    </message>
    <message>
        <source>The service no longer accepts the sign-in.</source>
        <translation>El servicio ya no acepta su inicio de sesión.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Oscuro</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Alto contraste</translation>
    </message>
    <message>
        <source>%1 theme</source>
        <translation>Tema %1</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Servicio</translation>
    </message>
    <message>
        <source>Service host</source>
        <translation>Servidor del servicio</translation>
    </message>
    <message>
        <source>Read only: the service host is set at installation or with --service-url</source>
        <translation>Solo lectura: el servidor del servicio se fija en la instalación o con --service-url</translation>
    </message>
    <message>
        <source>The service host is set at installation or with --service-url.</source>
        <translation>El servidor del servicio se fija en la instalación o con --service-url.</translation>
    </message>
    <message>
        <source>Earlier times</source>
        <translation>Horarios más tempranos</translation>
    </message>
    <message>
        <source>Watched times</source>
        <translation>Horarios vigilados</translation>
    </message>
    <message>
        <source>Lists the times you watch</source>
        <translation>Muestra los horarios que vigila</translation>
    </message>
    <message>
        <source>Offline copy</source>
        <translation>Copia sin conexión</translation>
    </message>
    <message>
        <source>An encrypted copy of your record, appointments and care team is kept on this computer for use without a connection. Logout removes it.</source>
        <translation>En esta computadora se guarda una copia cifrada de su expediente, sus citas y su equipo de atención para usarla sin conexión. Al cerrar sesión se elimina.</translation>
    </message>
    <message>
        <source>No offline copy is kept: this desktop has no secret service to hold its key.</source>
        <translation>No se guarda una copia sin conexión: este escritorio no tiene un servicio de secretos que guarde su clave.</translation>
    </message>
    <message>
        <source>Remove the offline copy</source>
        <translation>Eliminar la copia sin conexión</translation>
    </message>
    <message>
        <source>Deletes the copy now; the next sign-in keeps a new one</source>
        <translation>Elimina la copia ahora; el próximo inicio de sesión guarda una nueva</translation>
    </message>
    <message>
        <source>Unavailable: no offline copy is kept on this desktop</source>
        <translation>No disponible: en este escritorio no se guarda una copia sin conexión</translation>
    </message>
    <message>
        <source>The offline copy was removed.</source>
        <translation>Se eliminó la copia sin conexión.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>SideMenu</name>
    <message>
        <source>Provider Search Menu</source>
        <translation>Menú de Búsqueda de proveedores</translation>
    </message>
    <message>
        <source>Application Version %1</source>
        <translation>Versión de la aplicación %1</translation>
    </message>
</context>
<context>
    <name>SignInResult</name>
    <message>
        <source>Email address is required</source>
        <translation>Se requiere el correo electrónico</translation>
    </message>
    <message>
        <source>Password is required</source>
        <translation>Se requiere la contraseña</translation>
    </message>
    <message>
        <source>Invalid email address or password</source>
        <translation>Correo electrónico o contraseña no válidos</translation>
    </message>
    <message>
        <source>Too many attempts, try again later</source>
        <translation>Demasiados intentos; intente de nuevo más tarde</translation>
    </message>
    <message numerus="yes">
        <source>Too many attempts, try again in %n second(s)</source>
        <translation>
            <numerusform>Demasiados intentos; intente de nuevo en %n segundo</numerusform>
            <numerusform>Demasiados intentos; intente de nuevo en %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>The service failed to sign you in (status %1)</source>
        <translation>El servicio no pudo iniciar su sesión (estado %1)</translation>
    </message>
    <message>
        <source>The service sent an answer that could not be read</source>
        <translation>El servicio envió una respuesta que no se pudo leer</translation>
    </message>
    <message>
        <source>The service could not be reached</source>
        <translation>No se pudo comunicar con el servicio</translation>
    </message>
    <message>
        <source>The service could not be reached (%1)</source>
        <translation>No se pudo comunicar con el servicio (%1)</translation>
    </message>
    <message numerus="yes">
        <source>The service did not answer within %n second(s)</source>
        <translation>
            <numerusform>El servicio no respondió en %n segundo</numerusform>
            <numerusform>El servicio no respondió en %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>The service did not answer within %1 seconds</source>
        <translation>El servicio no respondió en %1 segundos</translation>
    </message>
    <message>
        <source>The service could not be reached: the secure connection failed</source>
        <translation>No se pudo comunicar con el servicio: falló la conexión segura</translation>
    </message>
    <message>
        <source>The service could not be reached: the secure connection failed (%1)</source>
        <translation>No se pudo comunicar con el servicio: falló la conexión segura (%1)</translation>
    </message>
    <message>
        <source>The connection to the service is not secure; nothing was sent</source>
        <translation>La conexión con el servicio no es segura; no se envió nada</translation>
    </message>
    <message>
        <source>The service sent the sign-in to another address; nothing was sent there</source>
        <translation>El servicio envió el inicio de sesión a otra dirección; no se envió nada allí</translation>
    </message>
    <message>
        <source>The service redirected too many times.</source>
        <translation>El servicio redirigió demasiadas veces.</translation>
    </message>
</context>
<context>
    <name>StandaloneViewer</name>
    <message>
        <source>Provider Search</source>
        <translation>Búsqueda de proveedores</translation>
    </message>
</context>
<context>
    <name>TaskPage</name>
    <message>
        <source>Unknown error.</source>
        <translation>Error desconocido.</translation>
    </message>
    <message>
        <source>No content.</source>
        <translation>Sin contenido.</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
</context>
<context>
    <name>Tiles</name>
    <message numerus="yes">
        <source>%1, %n match(es)</source>
        <translation>
            <numerusform>%1, %n resultado</numerusform>
            <numerusform>%1, %n resultados</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TimeSlotModel</name>
    <message>
        <source>%1, today</source>
        <translation>%1, hoy</translation>
    </message>
    <message>
        <source>%1, selected</source>
        <translation>%1, seleccionado</translation>
    </message>
    <message>
        <source>%1, no open times</source>
        <translation>%1, sin horarios disponibles</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n open time(s)</source>
        <translation>
            <numerusform>%1, %n horario disponible</numerusform>
            <numerusform>%1, %n horarios disponibles</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TypeaheadSuggestionsModel</name>
    <message>
        <source>Show doctors and locations  matching keyword %1</source>
        <translation>Mostrar médicos y ubicaciones que coinciden con la palabra clave %1</translation>
    </message>
    <message>
        <source>Show locations  matching keyword %1</source>
        <translation>Mostrar ubicaciones que coinciden con la palabra clave %1</translation>
    </message>
    <message>
        <source>Show doctors  matching keyword %1</source>
        <translation>Mostrar médicos que coinciden con la palabra clave %1</translation>
    </message>
    <message>
        <source>Show doctors and locations  with location named %1</source>
        <translation>Mostrar médicos y ubicaciones con una ubicación llamada %1</translation>
    </message>
    <message>
        <source>Show locations  named %1</source>
        <translation>Mostrar ubicaciones llamadas %1</translation>
    </message>
    <message>
        <source>Show doctors  at location %1</source>
        <translation>Mostrar médicos en la ubicación %1</translation>
    </message>
    <message>
        <source>Show doctors and locations  with doctors that have specialty of %1</source>
        <translation>Mostrar médicos y ubicaciones con médicos de la especialidad %1</translation>
    </message>
    <message>
        <source>Show locations  with doctors that have specialty of %1</source>
        <translation>Mostrar ubicaciones con médicos de la especialidad %1</translation>
    </message>
    <message>
        <source>Show doctors  with a specialty of %1</source>
        <translation>Mostrar médicos de la especialidad %1</translation>
    </message>
    <message>
        <source>Show doctors and locations  with doctor named %1</source>
        <translation>Mostrar médicos y ubicaciones con un médico llamado %1</translation>
    </message>
    <message>
        <source>Show locations  with doctor named %1</source>
        <translation>Mostrar ubicaciones con un médico llamado %1</translation>
    </message>
    <message>
        <source>Show doctors  named %1</source>
        <translation>Mostrar médicos llamados %1</translation>
    </message>
    <message>
        <source>Show doctors and locations  with %2 matching %1</source>
        <translation>Mostrar médicos y ubicaciones con %2 que coincide con %1</translation>
    </message>
    <message>
        <source>Show locations  with %2 matching %1</source>
        <translation>Mostrar ubicaciones con %2 que coincide con %1</translation>
    </message>
    <message>
        <source>Show doctors  with %2 matching %1</source>
        <translation>Mostrar médicos con %2 que coincide con %1</translation>
    </message>
</context>
<context>
    <name>UiZoom</name>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom out (Ctrl+Minus)</source>
        <translation>Alejar (Ctrl+Menos)</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom in (Ctrl+Plus)</source>
        <translation>Acercar (Ctrl+Más)</translation>
    </message>
    <message>
        <source>Zoom: %1%</source>
        <translation>Zoom: %1 %</translation>
    </message>
</context>
<context>
    <name>WatchActions</name>
    <message>
        <source>Watching needs a signed-in patient. Please sign in again.</source>
        <translation>Para vigilar horarios, debe iniciar sesión. Vuelva a iniciar sesión.</translation>
    </message>
    <message>
        <source>Watching for a time before %1. Notifications are not available on this desktop; see Watched times</source>
        <translation>Vigilando un horario antes del %1. Las notificaciones no están disponibles en este escritorio; consulte Horarios vigilados</translation>
    </message>
    <message>
        <source>Watching for a time before %1</source>
        <translation>Vigilando un horario antes del %1</translation>
    </message>
    <message>
        <source>Notify me of an earlier time</source>
        <translation>Avisarme si hay un horario más temprano</translation>
    </message>
    <message>
        <source>Sends a desktop notification when a time with %1 before %2 opens</source>
        <translation>Envía una notificación al escritorio cuando se abra un horario con %1 antes del %2</translation>
    </message>
    <message>
        <source>Manage Appointment</source>
        <translation>Administrar cita</translation>
    </message>
    <message>
        <source>Watch for an earlier time</source>
        <translation>Vigilar un horario más temprano</translation>
    </message>
    <message>
        <source>The doctor&apos;s record could not be read. Try again later.</source>
        <translation>No se pudo leer el expediente del médico. Intente de nuevo más tarde.</translation>
    </message>
</context>
<context>
    <name>WatchedTimesPage</name>
    <message>
        <source>Watched times</source>
        <translation>Horarios vigilados</translation>
    </message>
    <message>
        <source>Notifications are not available on this desktop. Your watches are kept, and an earlier time that opens is shown here.</source>
        <translation>Las notificaciones no están disponibles en este escritorio. Sus vigilancias se conservan, y aquí se muestra cualquier horario más temprano que se abra.</translation>
    </message>
    <message>
        <source>Provider %1</source>
        <translation>Proveedor %1</translation>
    </message>
    <message>
        <source>Visit type %1</source>
        <translation>Tipo de consulta %1</translation>
    </message>
    <message>
        <source>%1, %2, earlier than %3</source>
        <translation>%1, %2, antes del %3</translation>
    </message>
    <message>
        <source>Earlier than %1</source>
        <translation>Antes del %1</translation>
    </message>
    <message>
        <source>Earlier time open: %1</source>
        <translation>Horario más temprano disponible: %1</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>Reservar</translation>
    </message>
    <message>
        <source>Opens the scheduling page with %1 chosen</source>
        <translation>Abre la página de citas con el %1 elegido</translation>
    </message>
    <message>
        <source>The last look at this schedule failed; it is tried again later.</source>
        <translation>La última revisión de esta agenda falló; se intentará de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Intentar de nuevo</translation>
    </message>
    <message>
        <source>Looks at the schedule now</source>
        <translation>Revisa la agenda ahora</translation>
    </message>
    <message>
        <source>Stop watching</source>
        <translation>Dejar de vigilar</translation>
    </message>
    <message>
        <source>Stops watching %1, %2</source>
        <translation>Deja de vigilar %1, %2</translation>
    </message>
    <message>
        <source>You are not watching any times. Choose &quot;Notify me of an earlier time&quot; on a scheduling page, or &quot;Watch for an earlier time&quot; under &quot;Manage Appointment&quot;.</source>
        <translation>No está vigilando ningún horario. Elija &quot;Avisarme si hay un horario más temprano&quot; en una página de citas, o &quot;Vigilar un horario más temprano&quot; en &quot;Administrar cita&quot;.</translation>
    </message>
</context>
<context>
    <name>WebContext</name>
    <message>
        <source>The search options could not be loaded.</source>
        <translation>No se pudieron cargar las opciones de búsqueda.</translation>
    </message>
    <message>
        <source>Your patient record could not be loaded.</source>
        <translation>No se pudo cargar su expediente de paciente.</translation>
    </message>
    <message>
        <source>The sign-in could not be renewed: %1.</source>
        <translation>No se pudo renovar el inicio de sesión: %1.</translation>
    </message>
    <message>
        <source>The sign-in could not be renewed: the service redirected too many times.</source>
        <translation>No se pudo renovar el inicio de sesión: el servicio redirigió demasiadas veces.</translation>
    </message>
    <message>
        <source>The sign-in could not be renewed: the service answered with status %1.</source>
        <translation>No se pudo renovar el inicio de sesión: el servicio respondió con el estado %1.</translation>
    </message>
</context>
</TS>

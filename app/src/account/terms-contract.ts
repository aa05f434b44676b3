// The terms-of-use contract, version 2026-11-16, in the two languages of the
// interface. Each language's text is what the person reads and what its
// acceptance digests, so a change here is a new version (terms.ts).
import type { Contract } from './terms';

const pt: Contract = {
  title: 'Contrato de licença de uso do Zelvana 2.0',
  sections: [
    {
      title: '1. Partes e serviço',
      paragraphs: [
        '1.1 Este contrato é feito entre a empresa titular do Zelvana, identificada na página pública do serviço (a LICENCIANTE), e a pessoa que cria a conta e aceita estes termos, em nome próprio ou da clínica que representa (o USUÁRIO).',
        '1.2 O Zelvana é um programa de apoio à nutrição clínica de cães e gatos: cadastro de pacientes e tutores, registros clínicos, cálculo de necessidades, formulação de cardápios e planos alimentares, prescrições de nutracêuticos e o portal do tutor.',
        '1.3 O serviço funciona no computador e no navegador. Conforme a instalação, os dados ficam num servidor mantido pela LICENCIANTE, num servidor da própria clínica ou no próprio computador.',
      ],
    },
    {
      title: '2. Licença de uso',
      paragraphs: [
        '2.1 A LICENCIANTE concede ao USUÁRIO uma licença pessoal, não exclusiva e intransferível para usar o Zelvana no exercício da sua atividade profissional, enquanto este contrato estiver em vigor.',
        '2.2 O programa, as suas marcas, os textos, as tabelas e os cálculos continuam sendo da LICENCIANTE ou dos seus licenciadores. É proibido copiar, revender, sublicenciar, descompilar ou tentar contornar as proteções do programa.',
        '2.3 As tabelas de composição de alimentos e de exigências nutricionais são usadas com os créditos das suas fontes, mostrados no próprio programa.',
      ],
    },
    {
      title: '3. Contas e acesso',
      paragraphs: [
        '3.1 Cada pessoa usa a sua própria conta, com e-mail e senha. A senha é pessoal e não deve ser compartilhada; o USUÁRIO responde pelo que for feito com a sua conta.',
        '3.2 O administrador da clínica decide quem entra na equipe e com qual papel (administrador, veterinário ou zootecnista, auxiliar só de leitura), e pode tirar o acesso de um membro a qualquer momento.',
        '3.3 Em caso de suspeita de uso indevido da conta, o USUÁRIO deve trocar a senha e avisar o suporte.',
      ],
    },
    {
      title: '4. Dados da clínica e prontuário veterinário',
      paragraphs: [
        '4.1 Os pacientes, tutores, cardápios, prescrições e demais registros pertencem à clínica que os cadastrou. A LICENCIANTE não usa esses registros para outros fins além de prestar o serviço.',
        '4.2 Os registros formam o prontuário veterinário da clínica e continuam guardados com ela mesmo quando um membro sai da equipe ou exclui a própria conta.',
        '4.3 A clínica pode pedir ao suporte uma cópia dos seus dados ou a sua exclusão, respeitados os prazos de guarda que a lei ou o conselho profissional exigirem.',
      ],
    },
    {
      title: '5. Responsabilidade profissional',
      paragraphs: [
        '5.1 O Zelvana é uma ferramenta de apoio. Os cálculos, tabelas, alertas e sugestões não substituem o exame clínico nem o julgamento do profissional.',
        '5.2 A conduta clínica, a prescrição e as orientações dadas ao tutor são de responsabilidade exclusiva do médico-veterinário ou zootecnista que as assina, nos termos das normas do seu conselho profissional.',
        '5.3 Valores marcados como "A validar" ainda não passaram por revisão técnica e devem ser conferidos antes do uso.',
      ],
    },
    {
      title: '6. Segurança e cópias de segurança',
      paragraphs: [
        '6.1 A LICENCIANTE adota medidas técnicas e administrativas razoáveis para proteger os dados contra acesso não autorizado, perda e alteração, como senhas cifradas, conexões protegidas e controle de acesso por clínica.',
        '6.2 Nos servidores que mantém, a LICENCIANTE faz cópias de segurança periódicas. Quando os dados ficam num servidor da clínica ou no próprio computador, as cópias de segurança são responsabilidade de quem mantém esse servidor ou computador.',
        '6.3 Nenhum sistema é totalmente imune a falhas. Se houver um incidente de segurança que afete os dados do USUÁRIO, a LICENCIANTE avisará o USUÁRIO e as autoridades, conforme a lei.',
      ],
    },
    {
      title: '7. Dados pessoais e privacidade',
      paragraphs: [
        '7.1 A LICENCIANTE trata os dados pessoais do USUÁRIO conforme a Lei Geral de Proteção de Dados (Lei 13.709/2018) no Brasil e, nos demais países, conforme a lei de proteção de dados aplicável ao USUÁRIO.',
        '7.2 São tratados os dados de cadastro (nome, documento, registro profissional, telefone, endereço, e-mail), os dados de uso do programa e os relatórios de erro, para prestar o serviço, dar suporte e cumprir obrigações legais.',
        '7.3 Os dados dos tutores e pacientes são tratados pela LICENCIANTE apenas em nome da clínica, que é a controladora desses dados e responde pela sua coleta junto aos tutores.',
        '7.4 O aceite deste contrato fica registrado com a data, o aparelho usado e uma impressão digital (resumo criptográfico) do texto aceito.',
        '7.5 A LICENCIANTE não vende dados pessoais. Eles só são compartilhados com prestadores de serviço necessários ao funcionamento (hospedagem, envio de e-mails), sob dever de sigilo, ou quando a lei ou uma autoridade exigirem.',
        '7.6 O USUÁRIO pode pedir acesso, correção, portabilidade ou exclusão dos seus dados pessoais pelo suporte, e pode excluir a própria conta na página "Minha conta".',
        '7.7 O USUÁRIO autoriza a LICENCIANTE e as empresas do mesmo grupo econômico a usar o seu nome, e-mail e telefone para enviar comunicações sobre o Zelvana, conteúdos técnicos e ofertas de produtos e serviços do grupo. O USUÁRIO pode cancelar essas comunicações a qualquer momento, pelo link da própria mensagem ou pelo suporte, sem prejuízo do uso do programa.',
        '7.8 A política de privacidade, publicada na página pública do serviço, completa esta seção.',
      ],
    },
    {
      title: '8. Suporte',
      paragraphs: [
        '8.1 O suporte atende por e-mail e pelos canais indicados na página pública do serviço, em dias úteis e em português ou espanhol.',
        '8.2 A LICENCIANTE pode publicar novas versões do programa com correções e melhorias; algumas versões antigas podem deixar de funcionar quando houver uma versão mínima necessária para a segurança ou a integridade dos dados.',
      ],
    },
    {
      title: '9. Limitação de responsabilidade',
      paragraphs: [
        '9.1 A LICENCIANTE não responde por decisões clínicas tomadas com base no programa, por falhas de internet ou de equipamentos do USUÁRIO, nem por dados perdidos em servidores ou computadores que não mantém.',
        '9.2 Nos demais casos, a responsabilidade da LICENCIANTE fica limitada ao valor pago pelo USUÁRIO nos doze meses anteriores ao fato, salvo dolo ou culpa grave e ressalvados os direitos que a lei não permite limitar.',
      ],
    },
    {
      title: '10. Alterações do contrato',
      paragraphs: [
        '10.1 A LICENCIANTE pode alterar este contrato. Cada nova versão é mostrada no programa e só passa a valer para o USUÁRIO depois de aceita; sem o aceite, o USUÁRIO pode encerrar o uso e pedir os seus dados.',
      ],
    },
    {
      title: '11. Vigência e encerramento',
      paragraphs: [
        '11.1 Este contrato vale por prazo indeterminado, a partir do aceite.',
        '11.2 O USUÁRIO pode encerrá-lo a qualquer momento excluindo a sua conta. A LICENCIANTE pode encerrá-lo em caso de violação destes termos, com aviso prévio sempre que possível.',
        '11.3 O encerramento não apaga o prontuário da clínica, que segue a seção 4.',
      ],
    },
    {
      title: '12. Foro',
      paragraphs: [
        '12.1 Este contrato segue a lei brasileira. Fica eleito o foro da comarca da sede da LICENCIANTE, ressalvado o direito do USUÁRIO consumidor de propor ação no seu domicílio e as normas obrigatórias do país do USUÁRIO.',
      ],
    },
  ],
};

const es: Contract = {
  title: 'Contrato de licencia de uso de Zelvana 2.0',
  sections: [
    {
      title: '1. Partes y servicio',
      paragraphs: [
        '1.1 Este contrato se celebra entre la empresa titular de Zelvana, identificada en la página pública del servicio (la LICENCIANTE), y la persona que crea la cuenta y acepta estos términos, en nombre propio o de la clínica que representa (el USUARIO).',
        '1.2 Zelvana es un programa de apoyo a la nutrición clínica de perros y gatos: registro de pacientes y tutores, registros clínicos, cálculo de requerimientos, formulación de menús y planes alimentarios, recetas de nutracéuticos y el portal del tutor.',
        '1.3 El servicio funciona en la computadora y en el navegador. Según la instalación, los datos quedan en un servidor mantenido por la LICENCIANTE, en un servidor de la propia clínica o en la propia computadora.',
      ],
    },
    {
      title: '2. Licencia de uso',
      paragraphs: [
        '2.1 La LICENCIANTE concede al USUARIO una licencia personal, no exclusiva e intransferible para usar Zelvana en el ejercicio de su actividad profesional, mientras este contrato esté vigente.',
        '2.2 El programa, sus marcas, textos, tablas y cálculos siguen siendo de la LICENCIANTE o de sus licenciantes. Está prohibido copiar, revender, sublicenciar, descompilar o intentar eludir las protecciones del programa.',
        '2.3 Las tablas de composición de alimentos y de requerimientos nutricionales se usan con los créditos de sus fuentes, que se muestran en el propio programa.',
      ],
    },
    {
      title: '3. Cuentas y acceso',
      paragraphs: [
        '3.1 Cada persona usa su propia cuenta, con correo electrónico y contraseña. La contraseña es personal y no debe compartirse; el USUARIO responde por lo que se haga con su cuenta.',
        '3.2 El administrador de la clínica decide quién integra el equipo y con qué rol (administrador, veterinario o zootecnista, auxiliar de solo lectura), y puede quitar el acceso a un miembro en cualquier momento.',
        '3.3 Ante la sospecha de uso indebido de la cuenta, el USUARIO debe cambiar la contraseña y avisar al soporte.',
      ],
    },
    {
      title: '4. Datos de la clínica e historia clínica veterinaria',
      paragraphs: [
        '4.1 Los pacientes, tutores, menús, recetas y demás registros pertenecen a la clínica que los registró. La LICENCIANTE no usa esos registros para otros fines que prestar el servicio.',
        '4.2 Los registros forman la historia clínica veterinaria de la clínica y quedan guardados con ella aun cuando un miembro sale del equipo o elimina su propia cuenta.',
        '4.3 La clínica puede pedir al soporte una copia de sus datos o su eliminación, respetando los plazos de conservación que exijan la ley o el colegio profesional.',
      ],
    },
    {
      title: '5. Responsabilidad profesional',
      paragraphs: [
        '5.1 Zelvana es una herramienta de apoyo. Los cálculos, tablas, alertas y sugerencias no reemplazan el examen clínico ni el criterio del profesional.',
        '5.2 La conducta clínica, la receta y las indicaciones dadas al tutor son responsabilidad exclusiva del médico veterinario o zootecnista que las firma, conforme a las normas de su colegio profesional.',
        '5.3 Los valores marcados como "A validar" todavía no pasaron por revisión técnica y deben verificarse antes de usarlos.',
      ],
    },
    {
      title: '6. Seguridad y copias de seguridad',
      paragraphs: [
        '6.1 La LICENCIANTE adopta medidas técnicas y administrativas razonables para proteger los datos contra acceso no autorizado, pérdida y alteración, como contraseñas cifradas, conexiones protegidas y control de acceso por clínica.',
        '6.2 En los servidores que mantiene, la LICENCIANTE hace copias de seguridad periódicas. Cuando los datos quedan en un servidor de la clínica o en la propia computadora, las copias de seguridad son responsabilidad de quien mantiene ese servidor o computadora.',
        '6.3 Ningún sistema es totalmente inmune a fallas. Si ocurre un incidente de seguridad que afecte los datos del USUARIO, la LICENCIANTE avisará al USUARIO y a las autoridades, conforme a la ley.',
      ],
    },
    {
      title: '7. Datos personales y privacidad',
      paragraphs: [
        '7.1 La LICENCIANTE trata los datos personales del USUARIO conforme a la ley de protección de datos aplicable al USUARIO en su país y, en Brasil, conforme a la Lei Geral de Proteção de Dados (Ley 13.709/2018).',
        '7.2 Se tratan los datos de registro (nombre, documento, matrícula profesional, teléfono, dirección, correo electrónico), los datos de uso del programa y los informes de error, para prestar el servicio, dar soporte y cumplir obligaciones legales.',
        '7.3 Los datos de los tutores y pacientes son tratados por la LICENCIANTE solo por cuenta de la clínica, que es la responsable de esos datos y de su recolección ante los tutores.',
        '7.4 La aceptación de este contrato queda registrada con la fecha, el dispositivo usado y una huella digital (resumen criptográfico) del texto aceptado.',
        '7.5 La LICENCIANTE no vende datos personales. Solo se comparten con proveedores necesarios para el funcionamiento (alojamiento, envío de correos), bajo deber de confidencialidad, o cuando lo exijan la ley o una autoridad.',
        '7.6 El USUARIO puede pedir acceso, corrección, portabilidad o eliminación de sus datos personales a través del soporte, y puede eliminar su propia cuenta en la página "Mi cuenta".',
        '7.7 El USUARIO autoriza a la LICENCIANTE y a las empresas del mismo grupo económico a usar su nombre, correo electrónico y teléfono para enviar comunicaciones sobre Zelvana, contenidos técnicos y ofertas de productos y servicios del grupo. El USUARIO puede cancelar esas comunicaciones en cualquier momento, mediante el enlace del propio mensaje o a través del soporte, sin perjuicio del uso del programa.',
        '7.8 La política de privacidad, publicada en la página pública del servicio, completa esta sección.',
      ],
    },
    {
      title: '8. Soporte',
      paragraphs: [
        '8.1 El soporte atiende por correo electrónico y por los canales indicados en la página pública del servicio, en días hábiles y en portugués o español.',
        '8.2 La LICENCIANTE puede publicar nuevas versiones del programa con correcciones y mejoras; algunas versiones antiguas pueden dejar de funcionar cuando haya una versión mínima necesaria para la seguridad o la integridad de los datos.',
      ],
    },
    {
      title: '9. Limitación de responsabilidad',
      paragraphs: [
        '9.1 La LICENCIANTE no responde por decisiones clínicas tomadas con base en el programa, por fallas de internet o de equipos del USUARIO, ni por datos perdidos en servidores o computadoras que no mantiene.',
        '9.2 En los demás casos, la responsabilidad de la LICENCIANTE se limita al monto pagado por el USUARIO en los doce meses anteriores al hecho, salvo dolo o culpa grave y sin perjuicio de los derechos que la ley no permite limitar.',
      ],
    },
    {
      title: '10. Cambios del contrato',
      paragraphs: [
        '10.1 La LICENCIANTE puede modificar este contrato. Cada nueva versión se muestra en el programa y solo rige para el USUARIO después de aceptada; sin la aceptación, el USUARIO puede dejar de usarlo y pedir sus datos.',
      ],
    },
    {
      title: '11. Vigencia y terminación',
      paragraphs: [
        '11.1 Este contrato rige por plazo indeterminado, a partir de la aceptación.',
        '11.2 El USUARIO puede terminarlo en cualquier momento eliminando su cuenta. La LICENCIANTE puede terminarlo en caso de violación de estos términos, con aviso previo siempre que sea posible.',
        '11.3 La terminación no borra la historia clínica de la clínica, que sigue la sección 4.',
      ],
    },
    {
      title: '12. Jurisdicción',
      paragraphs: [
        '12.1 Este contrato se rige por la ley brasileña. Se elige el foro de la sede de la LICENCIANTE, sin perjuicio del derecho del USUARIO consumidor de demandar en su domicilio y de las normas obligatorias del país del USUARIO.',
      ],
    },
  ],
};

/** The contract in each interface language. */
export const CONTRACTS: Record<'pt' | 'es', Contract> = { pt, es };
